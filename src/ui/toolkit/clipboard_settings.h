// The clipboard's text, and the choices the program remembers between runs.
#pragma once

#include <string>

namespace tk {

// The clipboard's text: the view puts it on the system clipboard; headless runs keep it here.
void SetClipboardText(const std::string& text);
std::string GetClipboardText();

// Choices the program remembers between runs, by key. The window keeps them in the user's
// settings; without a store (tests, the command line) they live for the run only.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual bool Has(const std::string& key) = 0;
  virtual std::string Get(const std::string& key) = 0;
  virtual void Set(const std::string& key, const std::string& value) = 0;
};
void SetSettingsStore(SettingsStore* store);  // nullptr: the run's own memory
std::string GetSetting(const std::string& key, const std::string& fallback);
void PutSetting(const std::string& key, const std::string& value);

}  // namespace tk
