// The pictures of the folder editing frame's guide panels, drawn in code: one per tab the guide opens
// (basic settings, behaviour, formats, search processing, summary processing, access control).
#pragma once

class QPixmap;

enum class TGuidePicture { Basic, Behaviour, Formats, SearchScript, SumScript, Access };

// The picture of a panel, size × size pixels on a clear background.
QPixmap GuidePicture(TGuidePicture which, int size);
