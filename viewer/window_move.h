// Scroll Lock with Up and Down: the half-screen window one row up or down.
#pragma once

void MoveWindowUp();
void MoveWindowDown();
