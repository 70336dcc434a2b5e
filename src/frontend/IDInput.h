// The login screen: ID and password boxes, the OK button and the server's login reply.
#pragma once

#include <cstdint>

class IDInput {
 public:
  IDInput();
  virtual ~IDInput() = default;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_ID_INPUT.
  void Main();

  std::int32_t m_iState = 1;
  std::int32_t m_iPanelStep = 0;
  std::int32_t m_iFocus = 1;
  std::int32_t m_iLastFocus = 1;
};
