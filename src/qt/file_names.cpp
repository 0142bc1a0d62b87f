/*
 * Carries file names between raw bytes and QString without loss, and spells them for messages.
 * nameText() stores each byte that is not valid UTF-8 as a lone low surrogate; nameBytes() and
 * shownName() find those again by one shared test, so a change to it in one must be made in the
 * other.
 */
#include "qt/file_names.h"

namespace tolvane::gui {

QString nameText(const QByteArray& all) {
    QString text;
    qsizetype i = 0;
    while (i < all.size()) {
        // The longest stretch that is UTF-8 goes as it is; a byte that is not becomes U+DC00 + byte.
        qsizetype end = i;
        while (end < all.size()) {
            const auto c = static_cast<unsigned char>(all[end]);
            const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
            if (length == 0 || end + length > all.size()) break;
            const QByteArray sequence = all.mid(end, length);
            const QString decoded = QString::fromUtf8(sequence);
            // A genuine U+FFFD fails here too and goes byte by byte: EF BF BD becomes U+DCEF
            // U+DCBF U+DCBD, which nameBytes() still restores.
            if (decoded.contains(QChar::ReplacementCharacter) || decoded.toUtf8() != sequence) break;
            end += length;
        }
        text += QString::fromUtf8(all.mid(i, end - i));
        if (end < all.size()) text += QChar(0xDC00 + static_cast<unsigned char>(all[end++]));
        i = end;
    }
    return text;
}

QByteArray nameBytes(const QString& text) {
    QByteArray bytes;
    qsizetype start = 0;
    // The extra step at text.size() flushes the last stretch.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // After a high surrogate the unit is half of a real character: U+1F480 is D83D DC80 and
        // must not yield byte 80.
        const bool raw = i < text.size() && text[i].unicode() >= 0xDC80 && text[i].unicode() <= 0xDCFF &&
                         (i == 0 || !text[i - 1].isHighSurrogate());
        if (i < text.size() && !raw) continue;
        bytes += text.mid(start, i - start).toUtf8();
        if (raw) bytes += static_cast<char>(text[i].unicode() - 0xDC00);
        start = i + 1;
    }
    return bytes;
}

// Not reversible: byte 85 and control character U+0085 both show as \x85.
QString shownName(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !text[i - 1].isHighSurrogate()))
            shown += "\\x" + QString::number(c - 0xDC00, 16).rightJustified(2, '0').toUpper();
        else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            shown += "\\x" + QString::number(c, 16).rightJustified(2, '0').toUpper();
        else
            shown += text[i];
    }
    return shown;
}

QStringList nameArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << nameText(QByteArray(argv[i]));
    return arguments;
}

}  // namespace tolvane::gui
