// DeferredIconStyle: the application's style, whose pictures of the tool bar and menu bar extension buttons
// are read when first drawn. Qt's styles read them as each bar is made, and reading a picture of a format
// that no plugin claims loads every image plugin to ask it; a bar whose buttons all fit never draws the
// picture, and a batch run draws none.
#pragma once

// Makes the application's style (the platform's default, or the one -style or QT_STYLE_OVERRIDE names)
// read those pictures on first use; it draws and measures everything else as before. Once, after the
// application object exists and before any window is made; a second call does nothing.
void InstallDeferredIconStyle();
