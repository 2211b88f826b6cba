// String functions. Strings are UTF-8 here; lengths and positions count characters, as in a
// CAD whose strings are Unicode.
#include "common/text_util.h"
#include "standin/cad/lisp/interpreter.h"

namespace standin::lisp {

namespace {

Value fStrcat(Interpreter&, Args a) {
  std::string out;
  for (const Value& v : a) out += stringArg(v);
  return Value::string(std::move(out));
}

Value fStrlen(Interpreter&, Args a) {
  std::size_t n = 0;
  for (const Value& v : a) n += harlowe::text::utf8Count(stringArg(v));
  return Value::integer(static_cast<std::int32_t>(n));
}

// (substr string start [length]): start counts from 1.
Value fSubstr(Interpreter&, Args a) {
  checkArgCount(a, 2, 3);
  const std::string& s = stringArg(a[0]);
  std::int32_t start = intArg(a[1]);
  if (start < 1) badArgument("positive integer", a[1]);
  std::size_t from = harlowe::text::utf8Offset(s, static_cast<std::size_t>(start - 1));
  std::size_t to = s.size();
  if (a.size() == 3) {
    std::int32_t length = intArg(a[2]);
    if (length < 0) badArgument("positive integer", a[2]);
    to = from + harlowe::text::utf8Offset(std::string_view(s).substr(from),
                                          static_cast<std::size_t>(length));
  }
  return Value::string(s.substr(from, to - from));
}

// (strcase string [lower]): ASCII letters to upper case, or to lower case when lower is not nil.
Value fStrcase(Interpreter&, Args a) {
  checkArgCount(a, 1, 2);
  std::string s = stringArg(a[0]);
  bool lower = a.size() == 2 && !a[1].isNil();
  for (char& c : s) {
    if (!lower && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return Value::string(std::move(s));
}

}  // namespace

void installTextFunctions(Interpreter& in) {
  in.defineSubr("strcat", fStrcat);
  in.defineSubr("strlen", fStrlen);
  in.defineSubr("substr", fSubstr);
  in.defineSubr("strcase", fStrcase);
}

}  // namespace standin::lisp
