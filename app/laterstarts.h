// What the running program does for a later start of it: its window comes to the front,
// and the loan files the start was given open, each in a schedule window, the last of
// them in front.
#pragma once

namespace quorbel {

class TJustOne;
class TfrmMain;

void ServeLaterStarts(TJustOne& JustOne, TfrmMain& Window);

}  // namespace quorbel
