#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>

#include "base/Error.h"
#include "ui/Application.h"
#include "ui/Backends.h"
#include "ui/win32/Dpi.h"
#include "ui/win32/Handles.h"
#include "ui/win32/Utf16.h"

namespace ui {
namespace {

using win32::Scale;
using win32::UniqueFont;
using win32::UniqueWindow;

constexpr wchar_t kWindowClass[] = L"QuivoraMainWindow";
// Posted once the window is on screen; the show handler runs when it arrives.
constexpr UINT kShownMessage = WM_APP + 1;
// Steps of the progress bar: finer than any bar is wide.
constexpr int kProgressRange = 1000;

// A narrow, sizeable tool-window frame with no system menu, hence no close,
// minimise or maximise button; WS_EX_APPWINDOW still gives it a task-bar
// button, which a tool window would otherwise lack.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW | WS_EX_APPWINDOW;

class Win32Application final : public Application {
public:
    Win32Application() : instance_(GetModuleHandleW(nullptr)) { RegisterWindowClass(); }

    void SetTitle(const std::string& title) override { title_ = title; }

    void CreateMainWindow(const MainWindowSettings& settings, std::function<void()> onShow) override
    {
        settings_ = settings;
        onShow_ = std::move(onShow);
        const std::wstring caption = win32::Utf8ToUtf16(settings_.caption);
        // The size is fixed below, once the window knows the monitor it is on.
        window_.reset(CreateWindowExW(kExStyle, kWindowClass, caption.c_str(), kStyle, CW_USEDEFAULT,
            CW_USEDEFAULT, settings_.clientWidth, settings_.clientHeight, nullptr, nullptr, instance_, this));
        if (!window_) {
            throw base::Error("A janela principal não pôde ser criada (erro " + std::to_string(GetLastError()) + ")");
        }
        const std::wstring text = win32::Utf8ToUtf16(settings_.labelText);
        // WS_CLIPCHILDREN: the progress bar lies inside the label, which
        // must not paint its background over it.
        label_ = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | SS_CENTER
            | SS_CENTERIMAGE | SS_NOPREFIX, 0, 0, 0, 0, window_.get(), nullptr, instance_, nullptr);
        dpi_ = win32::DpiOfWindow(window_.get());
        ApplyLabelFont();
        const SIZE size = win32::WindowSizeForClient(settings_.clientWidth, settings_.clientHeight, kStyle, kExStyle, dpi_);
        SetWindowPos(window_.get(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        LayOutLabel();
    }

    void Run() override
    {
        if (!window_) {
            return;  // nothing would ever end a loop without its window
        }
        if (!shown_) {
            ShowWindow(window_.get(), SW_SHOW);
            // Paint the frame and the label now, so the text is on screen before
            // the show handler starts work that may not let messages through.
            RedrawWindow(window_.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            PostMessageW(window_.get(), kShownMessage, 0, 0);
        }
        MSG message;
        while (!terminated_) {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got == 0 || got == -1) {
                terminated_ = true;
                break;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
            RunShowHandlerIfDue();
        }
    }

    void ProcessMessages() override
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                terminated_ = true;
                break;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
            RunShowHandlerIfDue();
        }
    }

    void SetProgress(double fraction) override
    {
        if (label_ == nullptr) {
            return;
        }
        if (progressBar_ == nullptr && !CreateProgressBar()) {
            return;  // the run goes on without it
        }
        const double share = std::clamp(fraction, 0.0, 1.0);
        SendMessageW(progressBar_, PBM_SETPOS, static_cast<WPARAM>(share * kProgressRange + 0.5), 0);
    }

    void SetWaitingLine(const std::string& text) override
    {
        if (label_ == nullptr) {
            return;
        }
        if (waitingLine_ == nullptr && !text.empty() && !CreateWaitingLine()) {
            return;  // the wait goes on without it
        }
        if (waitingLine_ != nullptr) {
            SetWindowTextW(waitingLine_, win32::Utf8ToUtf16(text).c_str());
            ShowWindow(waitingLine_, text.empty() ? SW_HIDE : SW_SHOWNA);
        }
        if (!IsWindowVisible(window_.get())) {
            ShowWindow(window_.get(), SW_SHOW);
        }
        // Drawn now: the caller may not let messages through for a while.
        RedrawWindow(window_.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }

    void Terminate() override
    {
        // The flag stops our loops; the quit message wakes a GetMessage that
        // is waiting.
        if (!terminated_) {
            terminated_ = true;
            PostQuitMessage(0);
        }
    }

    bool Terminated() const override { return terminated_; }

    void ShowError(const std::string& message) override
    {
        const std::wstring text = win32::Utf8ToUtf16(message);
        const std::wstring title = win32::Utf8ToUtf16(title_);
        MessageBoxW(window_.get(), text.c_str(), title.c_str(), MB_ICONERROR | MB_OK);
    }

private:
    static void RegisterWindowClass()
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &Win32Application::WindowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        windowClass.lpszClassName = kWindowClass;
        if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            throw base::Error("A classe da janela não pôde ser registrada (erro " + std::to_string(GetLastError()) + ")");
        }
    }

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<Win32Application*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        }
        return self != nullptr ? self->Handle(window, message, wParam, lParam)
                               : DefWindowProcW(window, message, wParam, lParam);
    }

    // Nothing here may throw: the caller is the system, not our code.
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case kShownMessage:
            // Only noted here: a modal loop of the system (moving, sizing)
            // may deliver it, and the handler must run from our own loop.
            showDue_ = true;
            return 0;
        case WM_SIZE:
            LayOutLabel();
            break;
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wParam);
            ApplyLabelFont();
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            LayOutLabel();
            return 0;
        }
        case WM_CTLCOLORSTATIC: {
            HDC context = reinterpret_cast<HDC>(wParam);
            SetTextColor(context, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(context, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_CLOSE:
            // Alt+F4 still reaches a window without a close button: treat it as
            // a request to end, so the running action finishes first.
            Terminate();
            return 0;
        default:
            break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    void RunShowHandlerIfDue()
    {
        if (!showDue_ || shown_) {
            return;
        }
        showDue_ = false;
        shown_ = true;
        if (onShow_) {
            onShow_();
        }
    }

    // Created with the first report, so a run that reports nothing keeps the
    // window with its one control. A child of the label: it lies over the
    // label's lower part, and the label keeps filling the window.
    bool CreateProgressBar()
    {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        progressBar_ = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, label_,
            nullptr, instance_, nullptr);
        if (progressBar_ == nullptr) {
            return false;
        }
        SendMessageW(progressBar_, PBM_SETRANGE32, 0, kProgressRange);
        LayOutLabel();
        return true;
    }

    // A child of the label, like the progress bar, over the label's lower
    // part: the label's text stays where it was designed.
    bool CreateWaitingLine()
    {
        waitingLine_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_CENTER | SS_NOPREFIX | SS_ENDELLIPSIS, 0, 0,
            0, 0, label_, nullptr, instance_, nullptr);
        if (waitingLine_ == nullptr) {
            return false;
        }
        ApplyLabelFont();
        LayOutLabel();
        return true;
    }

    void ApplyLabelFont()
    {
        if (label_ == nullptr) {
            return;
        }
        const std::wstring face = win32::Utf8ToUtf16(settings_.labelFont);
        UniqueFont font(CreateFontW(-MulDiv(settings_.labelPointSize, dpi_, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
            FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
            DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
        if (!font) {
            return;  // the label keeps the font it has, the text still shows
        }
        SendMessageW(label_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
        labelFont_ = std::move(font);
        if (waitingLine_ == nullptr) {
            return;
        }
        UniqueFont small(CreateFontW(-MulDiv(settings_.waitingPointSize, dpi_, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
            FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
            DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
        if (small) {
            SendMessageW(waitingLine_, WM_SETFONT, reinterpret_cast<WPARAM>(small.get()), TRUE);
            waitingFont_ = std::move(small);
        }
    }

    void LayOutLabel()
    {
        if (label_ == nullptr || !window_) {
            return;
        }
        RECT client;
        GetClientRect(window_.get(), &client);
        const int margin = Scale(settings_.labelMargin, dpi_);
        const int width = std::max(0, static_cast<int>(client.right) - 2 * margin);
        const int height = std::max(0, static_cast<int>(client.bottom) - 2 * margin);
        MoveWindow(label_, margin, margin, width, height, TRUE);
        if (progressBar_ != nullptr) {
            // Placed in client pixels, moved into the label's own frame.
            const int inset = Scale(settings_.progressInset, dpi_);
            const int barHeight = std::max(1, Scale(settings_.progressHeight, dpi_));
            const int top = static_cast<int>(client.bottom) - Scale(settings_.progressBottom, dpi_) - barHeight;
            MoveWindow(progressBar_, inset - margin, top - margin,
                std::max(0, static_cast<int>(client.right) - 2 * inset), barHeight, TRUE);
        }
        if (waitingLine_ != nullptr) {
            const int lineHeight = MulDiv(settings_.waitingPointSize, dpi_, 72) * 3 / 2;
            // In the label's own frame, which lies margin pixels inside the client area.
            const int top = height + margin - Scale(settings_.waitingBottom, dpi_) - lineHeight;
            MoveWindow(waitingLine_, 0, top, width, lineHeight, TRUE);
        }
        // The static control keeps its old pixels where it can, and centred
        // text moves whenever the size changes: paint all of it again.
        InvalidateRect(label_, nullptr, TRUE);
    }

    HINSTANCE instance_;
    MainWindowSettings settings_;
    std::function<void()> onShow_;
    std::string title_;
    int dpi_ = win32::kDesignDpi;
    bool showDue_ = false;
    bool shown_ = false;
    bool terminated_ = false;
    // Declared before the window, so the window (and the label it owns) is
    // destroyed while the font it uses still exists.
    UniqueFont labelFont_;
    UniqueFont waitingFont_;
    UniqueWindow window_;
    HWND label_ = nullptr;  // a child: destroyed with the window
    HWND progressBar_ = nullptr;  // the label's child: destroyed with it
    HWND waitingLine_ = nullptr;  // the label's child: destroyed with it
};

}  // namespace

std::unique_ptr<Application> CreateWin32Application()
{
    return std::make_unique<Win32Application>();
}

}  // namespace ui
