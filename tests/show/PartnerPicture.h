// The partner's webcam in the video chat set up and on, and one picture of it received.
#pragma once

#include <vector>

#include "core/Globals.h"
#include "couple/BoundlessChat.h"
#include "engine/CCamera.h"

// Returns the picture: a pattern of many colours, none of them the chat's key.
inline std::vector<WORD> ReceivePartnerPicture() {
  g_pBoundlessChat->m_bPartnerCamera = 1;
  g_pBoundlessChat->m_bPartnerCameraOn = 1;
  g_pCC->m_bPartner565 = g_b565;
  std::vector<WORD> picture(CCamera::FRAME_PIXELS);
  for (int i = 0; i < CCamera::FRAME_PIXELS; ++i) picture[i] = static_cast<WORD>(0x0841 * (i % 29) + 0x100);
  std::vector<BYTE> message(CCamera::FRAME_MESSAGE_SIZE);
  CCamera::MakeFrameMessage(picture.data(), message.data());
  g_pCC->ReceiveFrameMessage(message.data(), message.size());
  return picture;
}
