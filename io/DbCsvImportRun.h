// The import run behind the database handles' CSV bulk load (CDbHandle::ReadCsv3): the records of an
// opened reader are added to a table of the handle's named tables by the import worker behind its
// progress dialog (no window in batch mode), in batches, with owners stamped and everything taken back when
// the run stops early (unless keeping was chosen).
//
// The handle passes two numbers, a text and a list through unchanged; the run reads them as: a the
// leading records to pass over (a heading line: 1), b the most records to add (0 or less: all), text the
// table (empty: the first registered), list the table's columns that receive the fields in order (null
// or empty: the table's columns in their order, the record id excepted).
#pragma once

// Installs the run (and the reader, InstallDbCsvReader) into the handles' hooks.
void InstallDbCsvImport();
