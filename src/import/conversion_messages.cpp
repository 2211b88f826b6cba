/*
 * Turns the outcome of a conversion into the text and icon of the message the user sees, or into
 * nothing when the conversion finished normally. ConversionMessage picks the case by r.end. A line
 * that could not be read as a point is described by lineLines: the start of the line shown through
 * ShownLineStart and a reason from whyNotAPoint, which guesses the cause from the line's bytes
 * with the small tests above it. A run that drew nothing gets its detail from nothingDetail, under
 * a headline chosen by isRefusal.
 */
#include "import/conversion_messages.h"

#include "common/number_text.h"
#include "common/text_util.h"

namespace harlowe {

namespace {

// ShownLineStart keeps this many characters, not bytes, of a line start before it adds an
// ellipsis.
constexpr std::size_t kShownCharacters = 60;

constexpr const char* kNeedSixFields =
    "各行には X Y Z R G B の6つの数値を空白で区切って並べてください。";
constexpr const char* kNeedPtxFields =
    "各行には x y z 強度 R G B の7つの数値を空白で区切って並べてください。";

// TAB is left out, so looksBinary does not take a tab-separated line for binary data; CR and LF do
// count as control bytes.
bool isControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

// Bytes that no text export of a point cloud holds: NUL and other control characters, or the
// byte-order mark of a Unicode text.
bool looksBinary(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
      bytes.starts_with("\xFE\xFF"))
    return true;
  for (unsigned char c : bytes)
    if (isControl(c)) return true;
  return false;
}

// Lowers letters by setting bit 0x20 of each byte of t, so prefix must be given in lower case;
// "NaN" and "INF" then match "nan" and "inf".
bool startsWithNoCase(std::string_view t, std::string_view prefix) {
  if (t.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if ((t[i] | 0x20) != prefix[i]) return false;
  return true;
}

// A line that starts with something other than a number: a header such as "//X Y Z R G B".
// "nan" and "inf" are what exports write for coordinates without a value, not headers.
bool looksLikeHeader(std::string_view line) {
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  std::string_view t = line.substr(first);
  if (t[0] == '-' || t[0] == '+') t.remove_prefix(1);
  if (startsWithNoCase(t, "nan") || startsWithNoCase(t, "inf")) return false;
  // Example: "-nan" loses its sign and is no header, and "//X Y Z" starts with '/' and is one. A
  // lone "-" leaves t empty, so c becomes a blank and the line counts as a header.
  const char c = t.empty() ? ' ' : t[0];
  return !((c >= '0' && c <= '9') || c == '.');
}

// Allows blanks and TABs around the digits but nothing else: " 7 " and "12" pass, while "", "-3"
// and "1.0" do not.
bool isWholeNumber(std::string_view t) {
  const auto first = t.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  const auto last = t.find_last_not_of(" \t");
  for (char c : t.substr(first, last - first + 1))
    if (c < '0' || c > '9') return false;
  return true;
}

bool hasTab(std::string_view t) { return t.find('\t') != std::string_view::npos; }

// The colour fields (the 4th to 6th value) of a line are whole numbers from 0 to 255, or the
// line start does not hold them whole.
bool coloursAreBytes(std::string_view t) {
  std::string_view rest = t;
  for (int field = 1; field <= 6; ++field) {
    const auto first = rest.find_first_not_of(" \t");
    if (first == std::string_view::npos) return true;
    rest.remove_prefix(first);
    const auto end = rest.find_first_of(" \t");
    if (end == std::string_view::npos) return true;  // the field may go on beyond the start
    const std::string_view value = rest.substr(0, end);
    // A colour field may have at most three digits. A three-digit field is compared as text with
    // "255", which orders like numbers at equal length: "255" and "099" pass, "256" fails.
    if (field >= 4 && !(value.size() <= 3 && isWholeNumber(value) &&
                        (value.size() < 3 || value <= std::string_view("255"))))
      return false;
    rest.remove_prefix(end);
  }
  return true;
}

// CloudCompare writes a cloud's scalar fields and normals after R G B; its ASCII export has no
// choice that leaves them out, so they are removed from the cloud before the export.
std::string extraValues(std::int64_t fields) {
  return "1行に " + text::decimal(fields) +
         " 個の数値があります。読み込むのは X Y Z R G B の6つだけです。CloudCompare は、点群に"
         "スカラー値や法線があると R G B の後に書き出します。書き出す前に、スカラー値（Edit > "
         "Scalar fields > Delete all (!)）と法線（Edit > Normals > Clear）を削除してください。";
}

// The order of the tests matters. An unreadable line comes first, then binary bytes, which win
// over the too-long case, then an empty line, a second PTX scan and a header; only after these
// does the problem the reader found decide.
std::string whyNotAPoint(const BadLine& line) {
  const std::string_view t = line.start;
  const bool ptx = line.format == LineFormat::PtxPoint;
  const char* need = ptx ? kNeedPtxFields : kNeedSixFields;
  if (line.problem == LineProblem::Unreadable)
    return "ファイルをこの行から先は読み込めませんでした。";
  if (looksBinary(t))
    return std::string("テキストではないデータ（バイナリや UTF-16 の文字など）が含まれています。") +
           (ptx ? ""
                : "CloudCompare から ASCII テキストとして書き出したファイルを選んでください。");
  if (line.problem == LineProblem::TooLong)
    return std::string("行が長すぎます（1 MB を超えています）。") + need;
  const std::int64_t fields = line.fields;
  if (fields == 0) return std::string("空の行です。") + need;
  // A scan's header begins with its column count: a lone whole number after the points is the
  // start of a second scan.
  if (ptx && fields == 1 && isWholeNumber(t))
    return "2つ目のスキャンの始まり（列数の行）のようです。1つのファイルからは1つのスキャンだけを"
           "読み込みます。スキャンを1つずつ別のファイルに書き出してください。";
  if (looksLikeHeader(t))
    return std::string("見出しの行のようです。") + need + "見出しの行は書き出さないでください。";
  switch (line.problem) {
    case LineProblem::TooFewFields:
      // In a PTX line a TAB among the values is named as the cause; otherwise a comma or
      // semicolon, then the field count, decide.
      if (ptx && hasTab(t)) return std::string("数値が空白ではなくタブで区切られています。") + need;
      if (t.find(',') != std::string_view::npos || t.find(';') != std::string_view::npos)
        return std::string("数値がカンマなどで区切られています。") + need;
      // Three values, or four in a PTX line, are taken as a point without colours.
      if (fields == 3 || (ptx && fields == 4))
        return std::string("色（R G B）がありません。") + need +
               "色の付いた点群として書き出してください。";
      return "数値が足りません（" + text::decimal(fields) + " 個）。" + need;
    case LineProblem::NotANumber:
      // Two blanks in a row leave an empty place, and every later value moves on by one.
      if (t.find("  ") != std::string_view::npos)
        return std::string("空白が2つ以上続いているため、空の値があります。") + need;
      return "座標（X Y Z）に数値でない値（nan、inf、桁の大きすぎる値など）があります。";
    case LineProblem::BadColour: {
      const std::string colours = "色（R G B）に 0～255 の数値でない値があります。";
      // With more than six values, colours that pass coloursAreBytes make the extra values the
      // whole cause, so only their text is given; otherwise both texts are joined.
      if (ptx || fields <= 6) return colours;
      return coloursAreBytes(t) ? extraValues(fields) : colours + extraValues(fields);
    }
    case LineProblem::DigitsApart:
      return "座標（X Y Z）に桁数の多すぎる値（最初の数字から最後の数字まで 1200 桁を超える値）が"
             "あります。mm では座標の数字をすべてそのまま書くため、この値は描画できません。";
    // Both were answered before the switch; listing them here keeps every problem named in it.
    case LineProblem::Unreadable:
    case LineProblem::TooLong:
      break;
  }
  return {};
}

// Gives the bad line's number and shown start, then the reason on the next line.
std::string lineLines(const BadLine& line, const platform::CodePage& codePage) {
  const std::string n = text::decimal(line.number);
  return n + " 行目 : " + ShownLineStart(line.start, codePage) + "\n理由 : " + whyNotAPoint(line);
}

// NoPointLine and PtxHeaderLine read r.badLine, so a result with either reason must carry one.
std::string nothingDetail(const ConversionResult& r, const platform::CodePage& codePage) {
  switch (r.reason) {
    case NothingReason::EmptyInput:
      return "ファイルに点のデータがありません。";
    case NothingReason::NoPointLine:
      return text::decimal(r.badLine->number) + " 行目を点として読み込めません。\n" +
             lineLines(*r.badLine, codePage);
    case NothingReason::StepBelowOne:
      return "間引き値が１より小さいため、読み込む点がありません。"
             "間引き値は１～１０２４の整数を指定してください。";
    case NothingReason::StepBeyondInput:
      return "間引き値がファイルの行数（" + text::decimal(r.linesRead) +
             " 行）より大きいため、描画する点がありません。";
    case NothingReason::NothingInShells:
      return "簡易等間隔では、最初の点を基準点とし（基準点は描画しません）、基準点からの距離が"
             "間隔の倍数の前後 5mm 未満にある点だけを描画します。ファイルの " +
             text::decimal(r.linesRead) +
             " 行には、この条件に合う点がありません。間隔を変えるか、簡易等間隔を使わずに"
             "変換してください。";
    case NothingReason::CannotRead:
      return "ファイルを読み込めません。\n" + r.file;
    case NothingReason::CannotWrite:
      return "ファイルを書き込めません。フォルダに書き込めるか、ディスクに空きがあるかを"
             "確かめてください。\n" +
             r.file;
    case NothingReason::StepBeyondPoints:
      return "間引き値が描画できる点の数（" + text::decimal(r.linesRead) +
             " 点）より大きいため、描画する点がありません。";
    case NothingReason::PlyBinary:
      return "バイナリ形式の PLY ファイル（" + r.detail +
             "）です。読み込めるのは ASCII 形式の PLY だけです。"
             "CloudCompare で保存するときに「ASCII」を選んで書き出し直してください。";
    case NothingReason::PlyProperties:
      return "PLY の頂点（element vertex）の値の並びが読み込める形ではありません。\n"
             "このファイルの頂点 : " +
             r.detail +
             "\n必要な並び : 先頭から x y z red green blue の順で、red green blue は 0～255 の"
             "整数（uchar など。16 ビットの ushort、short は不可）\n"
             "法線を含めず、色を 0～255 の整数で保存した PLY を書き出してください。";
    case NothingReason::PlyNoVertexLines:
      return "PLY のヘッダーでは頂点が " + text::decimal(r.expectedPoints) +
             " 個ありますが、ファイルに頂点の行がありません。";
    case NothingReason::PlyEndsBeforeVertices:
      return "ファイルが、PLY のヘッダーで頂点（element vertex）より前にある要素の途中で"
             "終わっているため、頂点の行がありません。\n頂点より前の要素と個数 : " +
             r.detail + "\nファイルにあるその要素の行 : " + text::decimal(r.linesRead) +
             " 行\nファイルが途中で切れていないか確かめてください。";
    case NothingReason::PtxShortHeader:
      return "PTX ファイルの先頭の見出し（10 行）がそろっていません。ファイルは " +
             text::decimal(r.linesRead) + " 行しかありません。";
    case NothingReason::PtxHeaderLine: {
      const BadLine& line = *r.badLine;
      const std::string n = text::decimal(line.number);
      const std::string shown = "\n" + n + " 行目 : " + ShownLineStart(line.start, codePage) + "\n";
      if (line.problem == LineProblem::TooLong)
        return "PTX ファイルの " + n +
               " 行目（先頭 10 行の見出し）が長すぎます（1 MB を超えています）。" + shown +
               "PTX 形式で書き出したファイルを選んでください。";
      return "PTX ファイルの " + n + " 行目（変換行列の " + text::decimal(line.number - 6) +
             " 行目）" +
             (hasTab(line.start) ? "の数値が、空白ではなくタブで区切られています。"
                                 : "に3つの数値がありません。") +
             shown +
             "PTX の 7～10 行目には変換行列を1行に4つの数値で、空白で区切って書いてください。";
    }
  }
  return {};
}

// Marks the reasons for which nothing could be converted at all, as opposed to an input that was
// read but left no point to draw; the choice changes only the headline.
bool isRefusal(NothingReason reason) {
  switch (reason) {
    case NothingReason::CannotRead:
    case NothingReason::CannotWrite:
    case NothingReason::PlyBinary:
    case NothingReason::PlyProperties:
    case NothingReason::PtxShortHeader:
    case NothingReason::PtxHeaderLine:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string ShownLineStart(std::string_view bytes, const platform::CodePage& codePage) {
  const std::string decoded = codePage.fromAnsi(bytes);
  std::string shown;
  std::size_t characters = 0;
  // Steps one character at a time, taking its byte length from utf8Offset and copying that many
  // bytes at once.
  for (std::size_t i = 0; i < decoded.size();) {
    const auto c = static_cast<unsigned char>(decoded[i]);
    const std::size_t length = text::utf8Offset(std::string_view(decoded).substr(i), 1);
    // The limit is tested before a character is added, so the ellipsis appears only when a 61st
    // character exists; a start of exactly 60 characters is shown whole.
    if (characters == kShownCharacters) {
      shown += "…";
      break;
    }
    // Control bytes, LF and CR among them, become '?' and a TAB becomes a blank, so the shown
    // start stays on one line.
    if (isControl(c))
      shown += '?';
    else if (c == '\t')
      shown += ' ';
    else
      shown.append(decoded, i, length);
    ++characters;
    i += length;
  }
  return shown;
}

std::optional<UserMessage> ConversionMessage(const ConversionResult& r, std::string_view inputPath,
                                             const platform::CodePage& codePage) {
  // Ends in a newline, so whatever follows starts on its own line.
  const std::string file = "ファイル : " + std::string(inputPath) + "\n";
  switch (r.end) {
    case ConversionResult::End::Finished:
      return std::nullopt;
    // StoppedEarly needs r.badLine. The message counts the points drawn before that line and then
    // shows the line.
    case ConversionResult::End::StoppedEarly: {
      const std::string n = text::decimal(r.badLine->number);
      return UserMessage{"入力ファイルの " + n +
                             " 行目を点として読み込めないため、そこで読み込みを終えました。\n" + n +
                             " 行目より前の " + text::decimal(r.pointsDrawn) + " 点を描画します。" +
                             n + " 行目から後の点は描画しません。\n\n" + file +
                             lineLines(*r.badLine, codePage),
                         platform::MessageIcon::Warning};
    }
    case ConversionResult::End::FewerThanHeader: {
      const std::string found = text::decimal(r.pointsDrawn);
      return UserMessage{
          "ファイルの頂点の数がヘッダーの頂点数より少ないため、ファイルの終わりで"
          "読み込みを終えました。\nヘッダーの頂点数 : " +
              text::decimal(r.expectedPoints) + "\nファイルにある頂点 : " + found +
              "\nファイルにある " + found +
              " 点を描画します。ファイルが途中で切れていないか確かめてください。"
              "\n\nファイル : " +
              std::string(inputPath),
          platform::MessageIcon::Warning};
    }
    case ConversionResult::End::GridDiffers: {
      // Example: 100 columns × 50 rows expect 5000 lines. Reading 4990 gives the text for a file
      // cut short, and reading 5010 gives the one that asks about the header or a further scan.
      const bool fewer = r.linesRead < r.columns * r.rows;
      return UserMessage{
          std::string("PTX ファイルの点の行が、ヘッダーの列数 × 行数より") +
              (fewer ? "少ないため、ファイルの終わりで読み込みを終えました。"
                     : "多くあります。ファイルの終わりまで読み込みました。") +
              "\nヘッダーの列数 × 行数 : " + text::decimal(r.columns) + " × " +
              text::decimal(r.rows) + " = " + text::decimal(r.columns * r.rows) +
              "\nファイルにある点の行 : " + text::decimal(r.linesRead) +
              "\nファイルにある点の行をすべて読み込み、" + text::decimal(r.pointsDrawn) +
              " 点を描画します。" +
              (fewer ? "ファイルが途中で切れていないか確かめてください。"
                     : "ヘッダーの列数と行数が正しいか、ほかのスキャンの点が続いていないか"
                       "確かめてください。") +
              "\n\nファイル : " + std::string(inputPath),
          platform::MessageIcon::Warning};
    }
    case ConversionResult::End::NothingDrawn: {
      // The file line and the detail from nothingDetail follow this headline, under an error icon
      // where the other cases use a warning.
      const char* headline = isRefusal(r.reason)
                                 ? "変換できませんでした。CADへは何も送りません。\n\n"
                                 : "描画できる点がないため、CADへは何も送りません。\n\n";
      return UserMessage{headline + file + nothingDetail(r, codePage),
                         platform::MessageIcon::Error};
    }
  }
  return std::nullopt;
}

}  // namespace harlowe
