/*
 * Wraps one libhangul input context and hands its UCS-4 strings out as CP949. Keys enter through
 * Process, which returns finished text, while Preedit shows the syllable still open and Flush or
 * Cancel ends it. Without a context, calls do nothing and return false or empty text.
 */
#include "platform/HangulComposer.h"

#include <hangul.h>

#include "platform/Text.h"

namespace platform {
namespace {

std::string Cp949Of(const ucschar* s) {
  if (!s) return {};
  std::u32string u;
  for (; *s; ++s) u.push_back(static_cast<char32_t>(*s));
  return Utf32ToCp949(u);
}

}  // namespace

struct HangulComposer::Impl {
  HangulInputContext* hic = nullptr;
};

HangulComposer::HangulComposer() : m_impl(new Impl) { m_impl->hic = hangul_ic_new("2"); }

HangulComposer::~HangulComposer() {
  if (m_impl->hic) hangul_ic_delete(m_impl->hic);
}

bool HangulComposer::Process(char ascii, std::string& committed) {
  committed.clear();
  if (!m_impl->hic) return false;
  const bool used = hangul_ic_process(m_impl->hic, static_cast<unsigned char>(ascii));
  // Read whether or not the key was used: a refused key can still have ended a syllable.
  committed = Cp949Of(hangul_ic_get_commit_string(m_impl->hic));
  return used;
}

bool HangulComposer::Backspace() { return m_impl->hic && hangul_ic_backspace(m_impl->hic); }

std::string HangulComposer::Flush() {
  if (!m_impl->hic) return {};
  return Cp949Of(hangul_ic_flush(m_impl->hic));
}

void HangulComposer::Cancel() {
  if (m_impl->hic) hangul_ic_reset(m_impl->hic);
}

std::string HangulComposer::Preedit() const {
  if (!m_impl->hic) return {};
  return Cp949Of(hangul_ic_get_preedit_string(m_impl->hic));
}

bool HangulComposer::Composing() const { return m_impl->hic && !hangul_ic_is_empty(m_impl->hic); }

}  // namespace platform
