#include "game/board/Tutorial.h"

void Tutorial::OpenAnim(int) {}
void Tutorial::DoIt(bool) {}
void Tutorial::Done() {}
