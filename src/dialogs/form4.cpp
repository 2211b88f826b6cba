/*
 * Runs the layer-choice form from a fixed layout, tab order and form definition, with a handler
 * table that dispatch uses to route control events. Form_Load fills List1 from Lay.dat, writing
 * each item to TargetLayer as it goes. List and text events store a name in chosen_ and show it in
 * Label5. OK refuses an empty name, a reserved name or one that LayerNameRefusal rejects;
 * otherwise it stores chosen_ and the zoom flag and unloads the form, while Cancel stores the
 * cancel marker. Results reach the caller only through the RunSettings reference.
 */
#include "dialogs/form4.h"

#include "common/number_text.h"
#include "common/text_util.h"
#include "dialogs/layer_list.h"
#include "dialogs/narrow_text.h"

namespace harlowe::dialogs {

namespace {

// Label7 has no text here because Form_Load sets it from InputFileLabel; Label5 starts empty and
// echoes the chosen name.
constexpr ControlDef kControls[] = {
    {.kind = ControlKind::Label,
     .name = "Label7",
     .left = 135,
     .top = 105,
     .width = 5385,
     .height = 345},
    {.kind = ControlKind::Label,
     .name = "Label1",
     .left = 450,
     .top = 555,
     .width = 4335,
     .height = 285,
     .text = "描画するレイヤーを選択して下さい。",
     .font = {kFormFace, 14.25},
     .autoSize = true},
    {.kind = ControlKind::Label,
     .name = "Label3",
     .left = 210,
     .top = 1035,
     .width = 5010,
     .height = 180,
     .text = kLayerInstruction,
     .autoSize = true},
    {.kind = ControlKind::Label,
     .name = "Label6",
     .left = 210,
     .top = 1275,
     .width = 2520,
     .height = 180,
     .text = "レイヤーの色も指定してください。",
     .autoSize = true},
    {.kind = ControlKind::Label,
     .name = "Label5",
     .left = 210,
     .top = 1590,
     .width = 660,
     .height = 240,
     .font = {kFormFace, 12.0},
     .autoSize = true},
    {.kind = ControlKind::Frame,
     .name = "Frame1",
     .left = 90,
     .top = 1995,
     .width = 5415,
     .height = 2055,
     .text = "現在のレイヤー情報"},
    // Positioned on the form, inside the frame's box.
    {.kind = ControlKind::ListBox,
     .name = "List1",
     .left = 210,
     .top = 2235,
     .width = 5175,
     .height = 1680},
    {.kind = ControlKind::Label,
     .name = "Label4",
     .left = 210,
     .top = 4275,
     .width = 1020,
     .height = 180,
     .text = "新規レイヤー",
     .autoSize = true},
    {.kind = ControlKind::TextBox,
     .name = "Text1",
     .left = 1410,
     .top = 4155,
     .width = 2535,
     .height = 375},
    {.kind = ControlKind::CheckBox,
     .name = "Check1",
     .left = 120,
     .top = 4920,
     .width = 2775,
     .height = 255,
     .text = "描画終了時全体図を表示する"},
    {.kind = ControlKind::CommandButton,
     .name = "Command1",
     .left = 2610,
     .top = 5400,
     .width = 1215,
     .height = 375,
     .text = "OK"},
    {.kind = ControlKind::CommandButton,
     .name = "Command2",
     .left = 4080,
     .top = 5400,
     .width = 1215,
     .height = 375,
     .text = "キャンセル"},
};

// Only five of the twelve controls take part in tab order; labels and the frame are left out.
constexpr std::string_view kTabOrder[] = {"List1", "Command1", "Command2", "Text1", "Check1"};

// Its controls, tabOrder and button fields refer to controls by the name strings used in
// kControls.
constexpr FormDef kForm{
    .name = "Form4",
    .caption = "レイヤー選択",
    .clientWidth = 5625,
    .clientHeight = 6135,
    .border = BorderStyle::FixedDialog,
    .showInTaskbar = false,
    .placement = Placement::TopThird,
    .topmost = true,
    .controls = kControls,
    .tabOrder = kTabOrder,
    .defaultButton = "Command1",
    .cancelButton = "Command2",
};

// dispatchTo runs the first row whose control and event both match; an event without a row, such
// as a Check1 click, runs nothing.
constexpr Handler<Form4> kHandlers[] = {
    {"List1", FormEvent::Click, &Form4::List1_Click},
    {"List1", FormEvent::DblClick, &Form4::List1_DblClick},
    {"Text1", FormEvent::Change, &Form4::Text1_Change},
    {"Text1", FormEvent::Click, &Form4::Text1_Click},
    {"Command1", FormEvent::Click, &Form4::Command1_Click},
    {"Command2", FormEvent::Click, &Form4::Command2_Click},
};

// Shift-JIS holds each of these, but the code page reads its bytes back as the second one.
struct LookAlike {
  std::string_view typed, typedName, instead, insteadName;
};
constexpr LookAlike kLookAlikes[] = {
    {"〜", "波ダッシュ", "～", "全角チルダ"},    {"−", "マイナス記号", "－", "全角マイナス"},
    {"—", "エムダッシュ", "―", "水平線"},        {"‖", "二重縦線", "∥", "平行記号"},
    {"¢", "セント記号", "￠", "全角セント記号"}, {"£", "ポンド記号", "￡", "全角ポンド記号"},
    {"¬", "否定記号", "￢", "全角否定記号"},
};

// Gives the row only when the suggested replacement survives a round trip through the code page; a
// null result makes the caller report the character as lost instead.
const LookAlike* lookAlikeOf(std::string_view character, const platform::CodePage& codePage) {
  for (const LookAlike& l : kLookAlikes) {
    if (l.typed != character) continue;
    // Only where the character to type instead survives the code page itself.
    if (codePage.fromAnsi(codePage.toAnsi(l.instead)) != l.instead) return nullptr;
    return &l;
  }
  return nullptr;
}

}  // namespace

const FormDef& form4Def() { return kForm; }

// Each category collects its characters before any refusal is chosen, so one message names every
// offending character of that kind at once.
std::optional<std::string> LayerNameRefusal(std::string_view name,
                                            const platform::CodePage& codePage) {
  // The characters found, each once, with a blank between them.
  std::string lost, signs, lookAlikes, instead;
  // Returns false when the character is already listed, which also keeps the suggestion text in
  // instead from repeating.
  auto note = [](std::string& found, std::string_view character) {
    if (found.find(character) != std::string::npos) return false;
    if (!found.empty()) found += ' ';
    found += character;
    return true;
  };
  bool control = false;
  std::size_t characters = 0;
  // characters counts decoded characters, with an undecodable byte counting as one; for example
  // "A層" is four bytes but two characters.
  for (std::size_t i = 0; i < name.size(); ++characters) {
    char32_t c = 0;
    std::size_t n = text::decodeUtf8(name, i, c);
    if (n == 0) n = 1;  // not UTF-8: the code page cannot hold it either
    const std::string_view character = name.substr(i, n);
    i += n;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      control = true;
    } else if (c < 0x80) {
      // ASCII characters never go through the code page check; only the listed signs are noted.
      if (kLayerNameSigns.find(static_cast<char>(c)) != std::string_view::npos)
        note(signs, character);
    } else if (codePage.fromAnsi(codePage.toAnsi(character)) != character) {
      // It would reach the CAD as "?" or as another character.
      if (const LookAlike* l = lookAlikeOf(character, codePage)) {
        if (note(lookAlikes, character)) {
          if (!instead.empty()) instead += "、";
          instead += std::string(l->typed) + "（" + std::string(l->typedName) + "）の代わりに " +
                     std::string(l->instead) + "（" + std::string(l->insteadName) + "）";
        }
      } else {
        note(lost, character);
      }
    }
  }
  // Puts the collected characters in the message's first line and the reason on the next.
  const auto refuse = [](const std::string& found, const std::string& reason) {
    return "レイヤー名称に 『 " + found + " 』 は含められません。\n" + reason;
  };
  // Only one refusal is returned, in this order: control characters, characters the code page
  // loses, look-alikes, signs, then length.
  if (control) return std::string(kLayerControlMessage);
  if (!lost.empty()) return refuse(lost, std::string(kLayerCodePageReason) + kLayerOtherName);
  if (!lookAlikes.empty())
    return refuse(lookAlikes, kLayerLookAlikeReason + ("\n" + instead) + "を入力してください。");
  if (!signs.empty()) return refuse(signs, std::string(kLayerSignReason) + kLayerOtherName);
  // The limit counts characters, not bytes: a name of 256 characters is refused, one of 255
  // passes.
  if (characters > kLayerNameMaxCharacters) {
    return "レイヤー名称は " + text::decimal(static_cast<std::int64_t>(kLayerNameMaxCharacters)) +
           " 文字までです（入力された名称は " +
           text::decimal(static_cast<std::int64_t>(characters)) + " 文字）。" + kLayerOtherName;
  }
  return std::nullopt;
}

void Form4::dispatch(std::string_view control, FormEvent event) {
  dispatchTo(*this, kHandlers, control, event);
}

void Form4::Form_Load() {
  // Every item passes through TargetLayer on its way into the list, so a form closed by its
  // close box leaves the last item there.
  for (const std::string& item : readLayerFile(s_.AppDir + "Lay.dat", codePage_)) {
    s_.TargetLayer = item;
    host().listAdd("List1", item);
  }
  host().setText("Label7", s_.InputFileLabel);
  // Clearing chosen_ makes OK give the no-layer message until a list entry or a text is chosen.
  chosen_.clear();
  host().setText("Label3", kLayerInstruction);
  host().setText("Label5", "");
}

void Form4::Form_QueryUnload(bool& cancel) {
  // With an empty Lay.dat, TargetLayer keeps whatever it held before Form_Load; an empty name
  // passes LayerNameRefusal.
  if (const auto refused = LayerNameRefusal(s_.TargetLayer, codePage_)) {
    host().messageBox(*refused, kLayerFormTitle, platform::MessageIcon::Error);
    cancel = true;
  }
}

void Form4::chooseFromList() {
  int index = host().listIndex("List1");
  // With no selection, chosen_ keeps its earlier value.
  if (index < 0) return;
  chosen_ = host().listItem("List1", index);
  host().setText("Label5", chosen_ + kLayerChosenSuffix);
}

void Form4::chooseFromText() {
  std::string typed = host().text("Text1");
  // Emptying the text box clears Label5 but leaves chosen_ unchanged, so OK still takes the last
  // name.
  if (typed.empty()) {
    host().setText("Label5", "");
    return;
  }
  chosen_ = typed;
  host().setText("Label5", chosen_ + kLayerChosenSuffix);
}

void Form4::List1_Click() { chooseFromList(); }
void Form4::List1_DblClick() { chooseFromList(); }
void Form4::Text1_Change() { chooseFromText(); }
void Form4::Text1_Click() { chooseFromText(); }

void Form4::Command1_Click() {
  if (chosen_.empty()) {
    host().messageBox(kNoLayerMessage, platform::kAppTitle, platform::MessageIcon::None);
    return;
  }
  // Reserved names are compared after narrowText and ASCII upper-casing, so "pipe" is refused too;
  // TARGET is refused anywhere in the name, the others only as the whole name.
  const std::string n = upperAscii(narrowText(chosen_));
  const char* refusal = nullptr;
  if (n.find("TARGET") != std::string::npos)
    refusal = kTargetMessage;
  else if (n == "PIPE")
    refusal = kPipeMessage;
  else if (n == "CENTERLINE")
    refusal = kCenterlineMessage;
  else if (n == "SAGYOU")
    refusal = kSagyouMessage;
  if (refusal) {
    host().messageBox(refusal, kLayerFormTitle, platform::MessageIcon::Error);
    return;
  }
  // This check runs after the reserved names, so a reserved name gets its own message first.
  if (const auto refused = LayerNameRefusal(chosen_, codePage_)) {
    host().messageBox(*refused, kLayerFormTitle, platform::MessageIcon::Error);
    return;
  }
  // TargetLayer is written only after every check has passed, just before unload.
  s_.ZoomExtentsAtEnd = host().checked("Check1") ? 1 : 0;
  s_.TargetLayer = chosen_;
  host().unload();
}

void Form4::Command2_Click() {
  // Cancel skips every check and leaves ZoomExtentsAtEnd as it was.
  s_.TargetLayer = kCancelMarker;
  host().unload();
}

}  // namespace harlowe::dialogs
