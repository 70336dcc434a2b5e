#include "frontend/CItemList.h"

#include <cstring>

#include "core/CLog.h"
#include "core/Globals.h"
#include "core/Script.h"
#include "frontend/Shoppingmall.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

constexpr char kCatalogueFile[] = "textfile\\listbox_item2.skr";

// List-box messages (the Win32 values).
constexpr UINT kLbAddString = 0x0180;

struct Kind {
  const char* code;
  const char* label;
};

// In the order GetKindLabel tests them.
constexpr Kind kKinds[] = {
    {"Mshr", "[남상의]"}, {"Mpnt", "[남하의]"}, {"Mcom", "[남정장]"},   {"Msho", "[남신발]"},
    {"Wshr", "[여상의]"}, {"Wpnt", "[여하의]"}, {"Wcom", "[여정장]"},   {"Wsho", "[여신발]"},
    {"Xjew", "[악세사리]"}, {"Xlea", "[지갑류]"}, {"Xcos", "[화장품]"}, {"Xele", "[전자제품]"},
    {"Xtel", "[이동통신]"}, {"Xdol", "[팬시류]"}, {"Xund", "[언더웨어]"},
};

bool SameGroup(const char* a, const char* b) { return std::strncmp(a, b, ITEM_GROUP_PREFIX_LENGTH) == 0; }

// Copies one text field of the catalogue; a text longer than its entry is cut and logged.
template <std::size_t N>
void CopyField(char (&dst)[N], const char* src, int record, int field) {
  const std::size_t length = std::strlen(src);
  platform::CopyText(dst, src);
  if (length > N - 1) g_Log.Write("상품 정보 %d번 레코드의 %d번 항목이 길어서 잘렸다 (%d바이트)", record, field, static_cast<int>(length));
}

static_assert(sizeof(Shoppingmall::m_iListIndex) / sizeof(std::int32_t) == CItemList::kMaxGroupLines);

}  // namespace

CItemList::CItemList() {
  // Groups are unknown until the catalogue is read.
  for (std::int32_t& group : m_iGroup) group = -1;
}

void CItemList::ReadItemScript() {
  g_Log.Write("상품 정보를 읽기전");
  Script* script = new Script(kCatalogueFile);
  int count = script->CountRecords();
  // The tables hold 500 entries: further records are left out rather than written past them.
  if (count > kMaxItems) {
    g_Log.Write("상품 정보가 %d개라서 앞의 %d개만 읽었다", count, kMaxItems);
    count = kMaxItems;
  }
  m_iItemCount = count;
  for (int r = 1; r <= count; ++r) {
    const int i = r - 1;
    // Each text is copied at once: the script's buffer is reused by the next read.
    CopyField(m_szCode[i], script->GetString(r, 1), r, 1);
    CopyField(m_szName[i], script->GetString(r, 2), r, 2);
    CopyField(m_szGroupName[i], script->GetString(r, 3), r, 3);
    m_iPrice[i] = script->GetInt(r, 4);
    CopyField(m_szText[i], script->GetString(r, 5), r, 5);
    CopyField(m_szImage[i], script->GetString(r, 6), r, 6);
    m_iImageNo[i] = script->GetInt(r, 7);
    m_bValid[i] = 1;
  }
  g_Log.Write("상품 정보를 변수초기화완료");
  BuildGroups();
  delete script;
}

void CItemList::BuildGroups() {
  std::int32_t group = 0;
  for (int i = 0; i < kMaxItems; ++i) {
    if (i >= m_iItemCount) {
      m_iGroup[i] = -1;
      continue;
    }
    if (i > 0 && !SameGroup(m_szCode[i], m_szCode[i - 1])) ++group;
    m_iGroup[i] = group;
  }
}

std::int32_t CItemList::FindItemIndex(const char* code) const {
  // An empty code names no item, even where a record's code field is missing.
  if (!code || !code[0]) return -1;
  for (int i = 0; i < m_iItemCount; ++i)
    if (std::strcmp(m_szCode[i], code) == 0) return i;
  return -1;
}

std::int32_t CItemList::FindItem(const char* code) {
  const std::int32_t index = FindItemIndex(code);
  return index < 0 ? 0 : index;
}

const char* CItemList::GetKindLabel(const char* kind) {
  if (!kind) return nullptr;
  for (const Kind& k : kKinds) {
    if (std::strncmp(kind, k.code, ITEM_KIND_LENGTH) == 0) {
      platform::CopyText(m_szKindLabel, k.label);
      return m_szKindLabel;
    }
  }
  return nullptr;
}

void CItemList::FillGroupList(HWND listBox) {
  for (int i = 0; i < m_iItemCount; ++i) {
    if (i > 0 && SameGroup(m_szCode[i], m_szCode[i - 1])) continue;
    char line[sizeof m_szKindLabel + sizeof m_szGroupName[0]];
    // A group whose code names no kind shows its name alone.
    const char* label = GetKindLabel(m_szCode[i]);
    std::size_t used = label ? platform::CopyText(line, label) : (line[0] = '\0', 0);
    platform::CopyText(line + used, sizeof line - used, m_szGroupName[i]);
    SendMessage(listBox, kLbAddString, 0, reinterpret_cast<LPARAM>(line));
  }
}

void CItemList::FillGroupItems(HWND listBox, std::int32_t group) {
  int line = 0;
  for (int i = 0; i < m_iItemCount; ++i) {
    if (m_iGroup[i] != group) continue;
    // The shop's line table has 20 places: a larger group shows its first 20 items, so every
    // line shown has its catalogue index.
    if (line >= kMaxGroupLines) {
      g_Log.Write("상품 그룹 %d의 상품이 %d개를 넘어서 나머지는 보이지 않는다", group, kMaxGroupLines);
      break;
    }
    SendMessage(listBox, kLbAddString, 0, reinterpret_cast<LPARAM>(m_szName[i]));
    if (g_pShoppingmall) g_pShoppingmall->m_iListIndex[line] = i;
    ++line;
  }
}
