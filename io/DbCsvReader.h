// The delimited-text reader as the database handles open it for their CSV bulk load (the handles sit
// below the import layer and reach the reader through the hook installed here).
#pragma once

// Installs CCsvFile as the reader of CDbHandle::ReadCsv2.
void InstallDbCsvReader();
