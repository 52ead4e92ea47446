#pragma once
// A one-shot "prevent" signal for close and exit requests: handlers send it; the loop reads it
// once after all have run.

namespace corvanta::windows {

class PreventSignal {
  public:
    void prevent() { m_prevented = true; }
    bool prevented() const { return m_prevented; }

  private:
    bool m_prevented = false;
};

} // namespace corvanta::windows
