#pragma once

// From now on, a box whose value the mouse wheel turns (a number or date box, a drop-down list) takes the wheel only
// while it has the focus: the wheel over one that has not goes to what holds it, so a panel or a page scrolls on
// under the pointer, and the wheel never gives such a box the focus. The program's start and the tests' start call
// it once.
void InstallWheelRule();
