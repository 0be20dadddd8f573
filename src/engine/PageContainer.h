#pragma once

// The web view's side of litehtml: fonts, text measuring, and painting a laid-out page
// into SDL surfaces. Used by WebView.cpp only.

#include <litehtml/litehtml.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine::detail {

/// The browser defaults every page starts from (display of the elements, heading
/// sizes, list and table looks), written for our container.
const char* defaultPageStyles();

/// Fonts, pictures and drawing for one page. Lengths from litehtml are CSS pixels; a
/// paint pass draws them scaled into a surface (the page's picture at output size).
class PageContainer final : public litehtml::document_container {
public:
    /// baseFolder: where the page's relative links (pictures, style sheets) are looked up.
    explicit PageContainer(std::filesystem::path baseFolder);
    ~PageContainer();
    PageContainer(const PageContainer&) = delete;
    PageContainer& operator=(const PageContainer&) = delete;

    /// The box the page is laid out in, CSS pixels.
    void setViewport(int width, int height) { viewW_ = width; viewH_ = height; }
    /// Directs drawing into target: CSS pixel (x, y) lands on (x * scale, y * scale - top).
    /// The surface must be ARGB8888. endPaint lets go of it.
    void beginPaint(SDL_Surface* target, float scale, int top);
    void endPaint();
    const std::string& caption() const { return caption_; }

    // --- litehtml::document_container ------------------------------------------------
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override { caption_ = caption != nullptr ? caption : ""; }
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;
    void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                    const std::function<void(const litehtml::tchar_t*)>& on_space) override;

private:
    struct Font;
    struct DeviceRect { int x, y, w, h; };

    TTF_Font* openFont(const Font& wanted, int pixelSize);
    TTF_Font* drawingFont(const Font& font);
    DeviceRect toDevice(const litehtml::position& pos) const;
    void fill(const DeviceRect& r, litehtml::web_color color);
    void fillRounded(const DeviceRect& r, const litehtml::border_radiuses& radius, litehtml::web_color color);
    void applyClip();
    /// A local file the page names, relative to its folder; empty when it is not one.
    std::filesystem::path localPath(const std::string& src, const std::string& baseurl) const;
    SDL_Surface* image(const std::string& src, const std::string& baseurl);

    std::filesystem::path base_;
    std::string caption_;
    int viewW_ = 0, viewH_ = 0;
    std::vector<std::unique_ptr<Font>> fontHandles_;
    std::map<std::string, SDL_Surface*> images_;  // by full path; null when unreadable

    SDL_Surface* target_ = nullptr;
    float scale_ = 1;
    int top_ = 0;
    std::vector<DeviceRect> clips_;
};

}  // namespace engine::detail
