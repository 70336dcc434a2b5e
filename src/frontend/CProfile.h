// The member form: registration and modification of a member's information over three pages.
#pragma once

#include <cstdint>

class CProfile {
 public:
  CProfile();
  virtual ~CProfile() = default;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_PROFILE.
  void Main();

  std::int32_t m_iState = 1;
  std::int32_t m_bModifyMode = 0;
  std::int32_t m_iPage = 1;
};
