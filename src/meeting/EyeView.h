// The eye-contact view that runs over the show's stages: the faces of the other sex, gazes,
// emotions and the eye-chat line; also the chat-time window.
#pragma once

class EyeView {
 public:
  EyeView();
  virtual ~EyeView() = default;

  void InitializeValue();
  void LoadResource();
  void DeleteResource();
  // Called once per frame in every mode, after the mode's step; idle while hidden.
  void Main();
  // The chat-time window's per-frame step.
  void ExecuteChat();

  // The last eye-chat text of each player of the other sex, by his number within his sex from 0.
  char m_szEyeChat[4][50] = {};
};
