// Qt's own texts in Japanese: the standard dialogs' buttons and labels (file and colour dialogs, message
// boxes, the Cancel of a print dialog), from the translations the distribution installs with Qt. The program
// speaks Japanese throughout, so these follow it whatever the machine's locale.
#pragma once

// Loads Qt's Japanese translations into the running application; false when they are not installed (Qt's
// texts then stay English). Once per application; a second call does nothing and is true.
bool InstallQtTranslations();
