// The lines of the shown entry in the viewer window's text rows.
#pragma once
#include <stdint.h>
#include "platform/text.h"

// Entry lines topLine to topLine + PageSpan, blank rows below the last line; nothing while noDatabase is set.
void DrawEntry();
// One entry line in its text row (when it is in view), display codes applied, highlighted when it is selectedLine.
void DrawLine(TextRef line, int32_t lineNumber);
