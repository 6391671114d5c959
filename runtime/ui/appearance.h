// Appearance: fonts by the face names the application uses, colour numbers,
// the stock pictures named "Name!", a program's icon and the mouse pointers.
//
// Fonts. Windows face names map to fonts installed here: the Chinese faces
// ("宋体", "黑体", "楷体", "仿宋" ...) to Noto Sans CJK SC, the fixed-pitch
// "新宋体" to Noto Sans Mono CJK SC (a Latin letter half as wide as a
// Chinese character: a terminal's columns), the Latin sans faces ("Arial",
// "MS Sans Serif", "System", "Tahoma" ...) to DejaVu Sans, "Courier New" /
// "Fixedsys" to DejaVu Sans Mono, "Times New Roman" to DejaVu Serif; an
// unknown face is asked for by its own name. Every font falls back to Noto
// Sans CJK SC for Chinese characters. A text size below 0 counts points (-9
// is 9 pt), above 0 pixels. How lines of text fit boxes laid out for the
// classic face: textlines.h.
//
// Colours: the colour numbers themselves (red + 256 * green + 65536 * blue,
// and the encoded system colours) are converted in visual.h
// (colorFromNumber / numberFromColor); rgb() builds a number.
//
// Stock pictures are drawn by the runtime itself at first use (no image
// files); a name without "!" is a picture file (png, bmp, ico, jpg, gif),
// looked up as given, then in the application folder. An unknown stock name
// gives a neutral placeholder, a missing file a null picture.
//
// Pointers: the stock pointer names ("Arrow!", "HourGlass!", "Hand!",
// "SizeWE!" ...) map to the desktop's cursor shapes; a file name loads a
// cursor image.
#pragma once

#include "runtime/export.h"

#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace rt::ui {

// Fonts ----------------------------------------------------------------------

// The installed family that stands in for a face name.
RT_EXPORT QString installedFamily(const QString& faceName);
// A font for a face name, a text size (negative: points, positive: pixels,
// 0: the default 9 pt), a weight (400 normal, 700 bold) and the styles.
RT_EXPORT QFont platformFont(const QString& faceName, int textSize, int weight = 400, bool italic = false,
                             bool underline = false);
// The font a control shows its text in: platformFont, with a bold weight
// (700 and above) drawn as the regular face made bold (screenBold).
RT_EXPORT QFont controlFont(const QString& faceName, int textSize, int weight = 400, bool italic = false,
                            bool underline = false);
// `font` at least bold, drawn from the face its regular text uses, made
// bold by the font engine, never from the family's own bold face: that face
// is one more font file (the Chinese one some twenty megabytes) to read and
// lay out the first time a window shows a bold caption. Screen text only: a
// DataWindow keeps the family's bold face, which printing carries over.
RT_EXPORT QFont screenBold(const QFont& font);
// `font` as printed: each character drawn with the font's own glyph for it,
// never a contextual form (QFont::PreferNoShaping; Chinese and Latin text
// look the same). A PDF's text layer names each glyph by the character the
// font maps to it, so a contextual form (Noto Sans CJK draws the digits
// after a letter, "C001", with glyphs of their own) would read as nothing.
RT_EXPORT QFont printFont(const QFont& font);
// The controls' default: "宋体" at 9 points, normal weight.
RT_EXPORT QFont defaultControlFont();
inline constexpr const char* kDefaultFaceName = "宋体";
inline constexpr int kDefaultTextSize = -9;

// Colours --------------------------------------------------------------------

// The platform's RGB(): r + 256 * g + 65536 * b, each part clamped to 0..255.
RT_EXPORT qint64 rgb(int red, int green, int blue);

// Pictures -------------------------------------------------------------------

// Whether the name is a stock picture the runtime draws ("Exit!", ...).
RT_EXPORT bool isStockPicture(const QString& name);
RT_EXPORT QStringList stockPictureNames();
// The picture at the given size in pixels (square), from a file (as named,
// then in the program folder, then among the resources under /pictures);
// a null pixmap for an empty name or a file that cannot be read.
RT_EXPORT QPixmap picture(const QString& name, int size = 16);
// The same as an icon (several sizes for stock pictures).
RT_EXPORT QIcon pictureIcon(const QString& name);

// Icons ----------------------------------------------------------------------

// An icon of the pictures (PNG) in `folder`, one a size: a program's own
// icon from the resource folder it compiles in (app/icon/).
RT_EXPORT QIcon iconOfPictures(const QString& folder);

// Pointers -------------------------------------------------------------------

RT_EXPORT QStringList stockPointerNames();
// The cursor for a pointer name; "Arrow!" for an empty or unknown name.
RT_EXPORT QCursor pointerCursor(const QString& name);
// The application-wide pointer (the platform's SetPointer): shown over all
// windows until the event loop is idle again or the next call; "Arrow!"
// ends it at once. Returns the name that was set before ("Arrow!" for none).
RT_EXPORT QString setPointer(const QString& name);

}  // namespace rt::ui
