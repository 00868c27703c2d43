// The font the system gives its plain-text boxes (logs, statistics): a fixed-pitch Japanese face, so that
// columns of figures line up.
#pragma once

class TRichEdit;

void QvuSetRichEditFont(TRichEdit* edit);
