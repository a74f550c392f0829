// A scope in which the C library's locale writes and reads numbers with a decimal comma, as a
// Python script's process does after locale.setlocale(locale.LC_ALL, ""). The setup script makes
// the locale; where it is missing the scope says so and the test skips.
#pragma once

#include <clocale>
#include <string>

namespace QuorTest {

class CDecimalComma {
 public:
  CDecimalComma() {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    m_saved = previous ? previous : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
      if (std::setlocale(LC_ALL, name)) {
        m_active = true;
        break;
      }
    }
  }
  ~CDecimalComma() { std::setlocale(LC_ALL, m_saved.c_str()); }
  CDecimalComma(const CDecimalComma&) = delete;
  CDecimalComma& operator=(const CDecimalComma&) = delete;

  bool Active() const { return m_active; }
  static const char* Missing() {
    return "no locale with a decimal comma (de_DE.UTF-8); scripts/bootstrap.sh makes one";
  }

 private:
  std::string m_saved;
  bool m_active = false;
};

}  // namespace QuorTest
