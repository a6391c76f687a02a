#pragma once
#include <QList>
#include <QSet>
#include <QString>

class QFont;

// Qt's PDF writer names each glyph in a font's ToUnicode map by the lowest
// code point the font draws with it. Noto CJK draws a Kangxi radical (or a
// radicals-supplement character) and its ideograph with one glyph, so 示
// copied out of the PDF became ⽰ (U+2F70), and the space even became a tab.
//
// MendPdfToUnicode rewrites those maps from what was drawn: a glyph reads
// back as the character drawn with it; where no drawn character explains a
// glyph, a radical gives way to the CJK unified ideograph sharing its glyph.
// fonts are the fonts the text was drawn in (matched to the PDF's fonts by
// PostScript name), drawn the characters. A file that is not laid out as
// Qt writes PDFs is left as it is; false only when the file cannot be read
// or written.
bool MendPdfToUnicode(const QString &path, const QList<QFont> &fonts, const QSet<uint> &drawn);
