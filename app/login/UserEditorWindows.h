// Installs the user and group editors' windows into the users layer's hooks (users/UserEditors.h): the two
// editors, the question for a user name (the login dialog without its password) and the one for a group
// name. null removes them.
#pragma once

class QWidget;

void InstallUserEditors(QWidget* owner);
