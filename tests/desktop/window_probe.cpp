// Usage: window_probe WIDTH HEIGHT plain|mirrored
// Shows a pattern in a window of the class "Probe", and prints the number of each key until it is closed.

#include <iostream>

#include "platform/desktop.h"
#include "platform/message_loop.h"

namespace {

using namespace platform;

class Probe final : WindowListener {
public:
    Probe(Size size, bool mirrored) : m_Picture(size.width, size.height, 24), m_Mirrored(mirrored) {
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x)
                m_Picture.SetPixel({x, y}, Rgb(x % 256, y % 256, (7 * x + 13 * y) % 256));
        }
        m_Window =
            m_Desktop->OpenWindow({"Probe", "Probe", WindowKind::Panel, Rect::At({30, 40}, size)}, *this);
        m_Window->SetVisible(true);
    }

private:
    void OnPaint() override { m_Window->Present(m_Picture, m_Mirrored); }
    void OnKeyDown(Key key) override { std::cout << static_cast<int>(key) << std::endl; }
    void OnClose() override { MessageLoop::Instance().Quit(); }

    Canvas m_Picture;
    bool m_Mirrored;
    std::shared_ptr<Desktop> m_Desktop = OpenDesktop();
    std::unique_ptr<Window> m_Window;
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const Probe probe({std::stoi(arguments.at(0)), std::stoi(arguments.at(1))},
                      arguments.at(2) == "mirrored");
    MessageLoop::Instance().Run();
}
