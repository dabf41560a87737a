#pragma once
#include <QSize>

// A test that must see windows on screens of several sizes runs itself again, once per size, in a child process
// of its own test program whose offscreen screen has that size.

// In such a child, the size its screen was given; empty in any other run.
QSize GivenScreenSize();
// Runs the current test in a child whose screen is `size`: true when it passed there; its output is told when not.
bool PassesOnScreen(QSize size);
