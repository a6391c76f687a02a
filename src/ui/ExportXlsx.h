#pragma once
#include "ExportWriters.h"

// The Excel writer of WriteExport; returns the reason on failure, empty on success.
QString WriteXlsx(const QString &path, const ExportTable &table);

