#pragma once

#include "table/TblFile.h"

#include <QString>

#include <vector>

// The one message after a .tbl file was read with problems: the lines not understood, the
// lines for several bytes and the lines with characters Windows-1251 lacks, each kind with its
// line numbers.
QString TblProblemMessage(const std::vector<TblProblem>& problems, const QString& path);
