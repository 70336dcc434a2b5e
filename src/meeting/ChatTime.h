// The chat time: the players talk in the chat window under the stage clock.
#pragma once

class ChatTime {
 public:
  ChatTime();
  virtual ~ChatTime() = default;

  void InitializeValue();
  // One frame of ID_SCREENMODE_CHATTING_TIME.
  void Main();
};
