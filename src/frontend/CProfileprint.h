// The profile card shown after the dressing room, with the member's outfit.
#pragma once

#include <cstdint>

class CProfileprint {
 public:
  CProfileprint() = default;
  virtual ~CProfileprint() = default;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_PROFILEPRINT.
  void Main();

  std::int32_t m_iState = 0;
  std::int32_t m_bExchanged = 0;
  // The outfit the dressing room hands on, as list positions of the dressing room.
  std::int32_t m_iUp = 0;
  std::int32_t m_iDown = 0;
  std::int32_t m_iOne = 0;
  std::int32_t m_iShoes = 0;
  std::int32_t m_iAccessary = 0;
};
