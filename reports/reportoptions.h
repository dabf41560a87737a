#pragma once
// The sort options live with the documents that sort by them.
#include "documents/sortoptions.h"
