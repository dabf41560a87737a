#pragma once
#include "support/programfolder.h"

#include <QString>
#include <gtest/gtest.h>

class TForm1;

// Lets pending events run a few rounds, as the message loop would between two user actions.
void PumpEvents();

// Tests that start the real program in a program folder of their own and finish it afterwards.
class StartedProgramTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the program, lets its start finish and forgets the messages of the start.
    TForm1* Start();

    TemporaryProgramFolder folder_;
    QString savedCurrent_;
};
