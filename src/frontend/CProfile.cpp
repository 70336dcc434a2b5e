#include "frontend/CProfile.h"

#include <cstring>

#include "core/CLog.h"
#include "core/InputBox.h"
#include "platform/Text.h"

namespace {

template <std::size_t Rows, std::size_t Width>
void FillTable(char (&table)[Rows][Width], const char* const (&texts)[Rows - 1]) {
  std::memset(table, 0, sizeof table);
  for (std::size_t i = 0; i + 1 < Rows; ++i) platform::CopyText(table[i + 1], texts[i]);
}

// The row whose text equals `text`, else `fallback`.
template <std::size_t Rows, std::size_t Width>
std::int32_t RowOf(const char (&table)[Rows][Width], const char* text, std::int32_t fallback) {
  if (!text) return fallback;
  for (std::size_t i = 1; i < Rows; ++i)
    if (std::strcmp(table[i], text) == 0) return static_cast<std::int32_t>(i);
  return fallback;
}

void Put(InputBox* box, const char* text) {
  if (box) box->SetText(text);
}

}  // namespace

CProfile::CProfile() { InitializeValue(); }

void CProfile::InitializeValue() {
  g_Log.Write("CProfile : InitializeValue - start");
  m_iState = 1;
  m_bModifyMode = 0;
  m_iPage = 1;
  m_iJob = m_iDrink = m_iSmoke = m_iEducation = m_iBuild = m_iReligion = m_iTimes = m_iYesNo = 0;
  FillChoiceTables();
  g_Log.Write("CProfile : InitializeValue - end");
}

void CProfile::FillChoiceTables() {
  static const char* const kJob[] = {"학생",          "회사원",          "공무원",      "교사 / 강사 / 교수",
                                     "예술인 / 연예인", "프리랜서 / 자유업", "예비직업 1", "예비직업 2",
                                     "예비직업 3",    "기타"};
  static const char* const kDrink[] = {"전혀안함", "맥주 500cc 미만", "맥주 1000cc 이상", "취해본적 없음"};
  static const char* const kSmoke[] = {"전혀 안함", "하루 반갑", "하루 한갑", "하루 두갑이상"};
  static const char* const kEducation[] = {"초등학교 재학", "중학교 재학", "고등학교 재학", "고등학교 졸업",
                                           "대학교 재학",   "대학교 졸업", "대학원 재학",   "대학원 졸업"};
  static const char* const kBuild[] = {"마른편", "보통", "통통한 편", "뚱뚱한 편"};
  static const char* const kReligion[] = {"기독교", "천주교", "불교", "무교", "기타"};
  static const char* const kTimes[] = {"전혀없음", "1 ~ 2회", "3 ~ 5회", "아주 많음"};
  static const char* const kYesNo[] = {"있음", "없음"};
  FillTable(m_szJobText, kJob);
  FillTable(m_szDrinkText, kDrink);
  FillTable(m_szSmokeText, kSmoke);
  FillTable(m_szEducationText, kEducation);
  FillTable(m_szBuildText, kBuild);
  FillTable(m_szReligionText, kReligion);
  FillTable(m_szTimesText, kTimes);
  FillTable(m_szYesNoText, kYesNo);
}

void CProfile::SetJobByText(const char* text) { m_iJob = RowOf(m_szJobText, text, 0); }
void CProfile::SetDrinkByText(const char* text) { m_iDrink = RowOf(m_szDrinkText, text, 1); }
void CProfile::SetSmokeByText(const char* text) { m_iSmoke = RowOf(m_szSmokeText, text, 1); }
void CProfile::SetEducationByText(const char* text) { m_iEducation = RowOf(m_szEducationText, text, 1); }
void CProfile::SetBuildByText(const char* text) { m_iBuild = RowOf(m_szBuildText, text, 0); }
void CProfile::SetReligionByText(const char* text) { m_iReligion = RowOf(m_szReligionText, text, 0); }
void CProfile::SetTimesByText(const char* text) { m_iTimes = RowOf(m_szTimesText, text, 0); }
void CProfile::SetYesNoByText(const char* text) { m_iYesNo = RowOf(m_szYesNoText, text, 0); }

void CProfile::PutTextsIntoBoxes(BoxSet set) {
  if (set == kBoxesPreference) {
    Put(m_pPreferenceBoxes[0], m_szLikeStyle);
    Put(m_pPreferenceBoxes[1], m_szDislikeStyle);
    Put(m_pPreferenceBoxes[2], m_szAttitude);
    return;
  }
  // Page 1 in focus order; the modification form has no ID box, so its boxes start at the name
  // and skip the ID.
  const char* const basic[17] = {m_szName,     m_szId,       m_szPassword, m_szPasswordCheck, m_szRrnFront,
                                 m_szRrnBack,  m_szZipCode,  m_szAddress,  m_szTel1[0],       m_szTel1[1],
                                 m_szTel2[0],  m_szTel2[1],  m_szTel2[2],  m_szTel3[0],       m_szTel3[1],
                                 m_szTel3[2],  m_szEmail};
  int box = 0;
  for (int i = 0; i < 17; ++i) {
    if (m_bModifyMode && i == 1) continue;
    Put(m_pBasicBoxes[box++], basic[i]);
  }
  const char* const detail[6] = {m_szHeight, m_szWeight, m_szBloodType, m_szHobby, m_szSpecialty, m_szWorkplace};
  for (int i = 0; i < 6; ++i) Put(m_pDetailBoxes[i], detail[i]);
}

void CProfile::InitializeResource() {}

void CProfile::DeleteResource() {}

void CProfile::Main() {}
