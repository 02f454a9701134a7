#pragma once

#include "table/TblFile.h"

#include <QString>

// The one message after a .tbl file was read with problems: the lines not understood, the
// lines for several bytes and the lines with characters Windows-1251 lacks, each kind with its
// first line numbers and how many more there are.
QString TblProblemMessage(const TblProblems& problems, const QString& path);
