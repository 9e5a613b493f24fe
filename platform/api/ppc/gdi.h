// Drawing: device contexts, pens, brushes, fonts and text, bitmaps, icons, image lists, system
// colours, and the rectangle helpers the window manager and controls share. Coordinates are
// pixels; a rectangle's right and bottom edges are exclusive. Colours are COLORREF values
// 0x00BBGGRR, made with RGB().
//
// Every GDI object (device contexts included) belongs to the device the calling thread runs on.
// Device contexts for windows come from the window manager (GetDC, BeginPaint); this header
// offers memory device contexts (CreateCompatibleDC) and everything that draws through any DC.
#pragma once

#include "ppc/types.h"

// --- Handles and basic types -------------------------------------------------------------------

struct PpcDc_;
using HDC = PpcDc_*;
using HGDIOBJ = void*;  // any of the object handles below converts to it implicitly
struct PpcPen_;
using HPEN = PpcPen_*;
struct PpcBrush_;
using HBRUSH = PpcBrush_*;
struct PpcFont_;
using HFONT = PpcFont_*;
struct PpcBitmap_;
using HBITMAP = PpcBitmap_*;
struct PpcIcon_;
using HICON = PpcIcon_*;
using HCURSOR = HICON;
struct PpcImageList_;
using HIMAGELIST = PpcImageList_*;

using COLORREF = DWORD;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

enum : COLORREF {
  CLR_INVALID = 0xFFFFFFFFu,
  CLR_NONE = 0xFFFFFFFFu,
  CLR_DEFAULT = 0xFF000000u,
};

struct POINT {
  LONG x;
  LONG y;
};
using LPPOINT = POINT*;

struct SIZE {
  LONG cx;
  LONG cy;
};
using LPSIZE = SIZE*;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// --- Rectangle helpers -----------------------------------------------------------------------

PPCAPI BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
PPCAPI BOOL SetRectEmpty(LPRECT rect);
PPCAPI BOOL CopyRect(LPRECT destination, LPCRECT source);
PPCAPI BOOL IsRectEmpty(LPCRECT rect);
PPCAPI BOOL PtInRect(LPCRECT rect, POINT point);
PPCAPI BOOL OffsetRect(LPRECT rect, int dx, int dy);
PPCAPI BOOL InflateRect(LPRECT rect, int dx, int dy);
// Both return FALSE (and an empty destination) when the result is empty.
PPCAPI BOOL IntersectRect(LPRECT destination, LPCRECT a, LPCRECT b);
PPCAPI BOOL UnionRect(LPRECT destination, LPCRECT a, LPCRECT b);
// The bounding rectangle of a minus b: a itself unless b covers a full side of it.
PPCAPI BOOL SubtractRect(LPRECT destination, LPCRECT a, LPCRECT b);
PPCAPI BOOL EqualRect(LPCRECT a, LPCRECT b);

// --- Stock objects, pens, brushes, objects ----------------------------------------------------

enum : int {
  WHITE_BRUSH = 0,
  LTGRAY_BRUSH = 1,
  GRAY_BRUSH = 2,
  DKGRAY_BRUSH = 3,
  BLACK_BRUSH = 4,
  NULL_BRUSH = 5,
  HOLLOW_BRUSH = NULL_BRUSH,
  WHITE_PEN = 6,
  BLACK_PEN = 7,
  NULL_PEN = 8,
  SYSTEM_FONT = 13,
};

// Pen styles. A dashed pen draws 6 pixels on and 2 off; the pattern runs on from one segment to
// the next within one Polyline, Polygon or Rectangle call and restarts with every LineTo.
enum : int {
  PS_SOLID = 0,
  PS_DASH = 1,
  PS_NULL = 5,
};

enum : UINT {
  BS_SOLID = 0,
  BS_NULL = 1,
  BS_HOLLOW = BS_NULL,
};

// What GetObjectType reports.
enum : DWORD {
  OBJ_PEN = 1,
  OBJ_BRUSH = 2,
  OBJ_DC = 3,
  OBJ_FONT = 6,
  OBJ_BITMAP = 7,
  OBJ_MEMDC = 10,
};

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // only x counts
  COLORREF lopnColor;
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  LONG_PTR lbHatch;
};

PPCAPI HGDIOBJ GetStockObject(int object);
PPCAPI HPEN CreatePen(int style, int width, COLORREF color);
PPCAPI HPEN CreatePenIndirect(const LOGPEN* pen);
PPCAPI HBRUSH CreateSolidBrush(COLORREF color);
// Returns the previously selected object of the same kind, or NULL on failure. A bitmap can be
// selected into one memory DC at a time.
PPCAPI HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Stock objects are never deleted (the call succeeds and does nothing). A bitmap still selected
// into a DC is not deleted and the call fails; a selected pen, brush or font stays usable by the
// DC that holds it until it is deselected.
PPCAPI BOOL DeleteObject(HGDIOBJ object);
// Fills a BITMAP, LOGPEN, LOGBRUSH or LOGFONTW. With a null buffer, returns the size needed.
PPCAPI int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
PPCAPI DWORD GetObjectType(HGDIOBJ object);
PPCAPI HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// --- System colours --------------------------------------------------------------------------

// Indices into the system colour table. The handset also accepts every index OR-ed with
// SYS_COLOR_INDEX_FLAG, and FillRect accepts (HBRUSH)(index + 1) as a brush.
enum : int {
  COLOR_SCROLLBAR = 0,
  COLOR_BACKGROUND = 1,
  COLOR_DESKTOP = COLOR_BACKGROUND,
  COLOR_ACTIVECAPTION = 2,
  COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4,
  COLOR_WINDOW = 5,
  COLOR_WINDOWFRAME = 6,
  COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9,
  COLOR_ACTIVEBORDER = 10,
  COLOR_INACTIVEBORDER = 11,
  COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_3DFACE = COLOR_BTNFACE,
  COLOR_BTNSHADOW = 16,
  COLOR_3DSHADOW = COLOR_BTNSHADOW,
  COLOR_GRAYTEXT = 17,
  COLOR_BTNTEXT = 18,
  COLOR_INACTIVECAPTIONTEXT = 19,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT,
  COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT,
  COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22,
  COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24,
  COLOR_STATIC = 25,
  COLOR_STATICTEXT = 26,
  COLOR_GRADIENTACTIVECAPTION = 27,
  COLOR_GRADIENTINACTIVECAPTION = 28,
};
enum : DWORD { SYS_COLOR_INDEX_FLAG = 0x40000000 };

// Unknown indices give 0 (black) and a null brush handle.
PPCAPI DWORD GetSysColor(int index);
PPCAPI HBRUSH GetSysColorBrush(int index);
// Changes system colours of the device; brushes from GetSysColorBrush follow the change.
PPCAPI BOOL SetSysColors(int count, const int* elements, const COLORREF* values);

// --- Device contexts -------------------------------------------------------------------------

enum : int {
  TRANSPARENT = 1,
  OPAQUE = 2,
};

enum : int {
  TECHNOLOGY = 2,
  HORZRES = 8,
  VERTRES = 10,
  BITSPIXEL = 12,
  PLANES = 14,
  NUMCOLORS = 24,
  RASTERCAPS = 38,
  LOGPIXELSX = 88,
  LOGPIXELSY = 90,
};
enum : int {
  DT_RASDISPLAY = 1,
  RC_BITBLT = 1,
  RC_STRETCHBLT = 0x800,
};

// Result codes of the clipping functions.
enum : int {
  ERROR = 0,
  NULLREGION = 1,
  SIMPLEREGION = 2,
  COMPLEXREGION = 3,
};

// A memory DC compatible with `dc` (any DC, or NULL for the screen). It draws into the bitmap
// selected into it; while only its default 1 x 1 monochrome bitmap is selected, drawing does
// nothing.
PPCAPI HDC CreateCompatibleDC(HDC dc);
PPCAPI BOOL DeleteDC(HDC dc);
PPCAPI int GetDeviceCaps(HDC dc, int index);

PPCAPI COLORREF SetTextColor(HDC dc, COLORREF color);
PPCAPI COLORREF GetTextColor(HDC dc);
PPCAPI COLORREF SetBkColor(HDC dc, COLORREF color);
PPCAPI COLORREF GetBkColor(HDC dc);
PPCAPI int SetBkMode(HDC dc, int mode);
PPCAPI int GetBkMode(HDC dc);

// The DC's own clip, in its coordinates. Drawing is clipped to it and to what the window manager
// lets the DC see (the part of the window not covered by other windows).
PPCAPI int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
PPCAPI int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
PPCAPI int GetClipBox(HDC dc, LPRECT rect);

// --- Drawing ---------------------------------------------------------------------------------

PPCAPI BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
// Draws from the current position towards (x, y) without drawing (x, y) itself, then moves the
// current position there.
PPCAPI BOOL LineTo(HDC dc, int x, int y);
// Draws every segment; the last point is not drawn.
PPCAPI BOOL Polyline(HDC dc, const POINT* points, int count);
// Filled with the brush, outlined with the pen, closed.
PPCAPI BOOL Polygon(HDC dc, const POINT* points, int count);
// Outline with the selected pen, inside filled with the selected brush; right and bottom
// exclusive.
PPCAPI BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
PPCAPI BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
PPCAPI BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
PPCAPI int FillRect(HDC dc, LPCRECT rect, HBRUSH brush);
// Returns the colour set, or CLR_INVALID when the point is clipped away.
PPCAPI COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
PPCAPI COLORREF GetPixel(HDC dc, int x, int y);

// --- Fonts and text --------------------------------------------------------------------------

enum : int { LF_FACESIZE = 32 };

enum : LONG {
  FW_DONTCARE = 0,
  FW_THIN = 100,
  FW_EXTRALIGHT = 200,
  FW_LIGHT = 300,
  FW_NORMAL = 400,
  FW_MEDIUM = 500,
  FW_SEMIBOLD = 600,
  FW_BOLD = 700,
  FW_EXTRABOLD = 800,
  FW_HEAVY = 900,
};

enum : BYTE {
  ANSI_CHARSET = 0,
  DEFAULT_CHARSET = 1,
  OUT_DEFAULT_PRECIS = 0,
  CLIP_DEFAULT_PRECIS = 0,
  DEFAULT_QUALITY = 0,
  DRAFT_QUALITY = 1,
  PROOF_QUALITY = 2,
  NONANTIALIASED_QUALITY = 3,
  ANTIALIASED_QUALITY = 4,
  CLEARTYPE_QUALITY = 5,
  CLEARTYPE_COMPAT_QUALITY = 6,
  DEFAULT_PITCH = 0,
  FIXED_PITCH = 1,
  VARIABLE_PITCH = 2,
  FF_DONTCARE = 0x00,
  FF_ROMAN = 0x10,
  FF_SWISS = 0x20,
  FF_MODERN = 0x30,
};

struct LOGFONTW {
  LONG lfHeight;  // < 0: character height in pixels; > 0: cell height; 0: the default size
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

// DrawTextW formats. DT_VCENTER and DT_BOTTOM apply to DT_SINGLELINE text only.
enum : UINT {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_NOCLIP = 0x100,
  DT_EXTERNALLEADING = 0x200,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_END_ELLIPSIS = 0x8000,
};

enum : UINT {
  ETO_OPAQUE = 0x2,
  ETO_CLIPPED = 0x4,
};

enum : UINT {
  TA_NOUPDATECP = 0,
  TA_UPDATECP = 1,
  TA_LEFT = 0,
  TA_RIGHT = 2,
  TA_CENTER = 6,
  TA_TOP = 0,
  TA_BOTTOM = 8,
  TA_BASELINE = 24,
};

// "Tahoma" and every other face name are drawn with DejaVu Sans (its bold face from FW_SEMIBOLD
// up, its oblique face for italics). The default font (SYSTEM_FONT, or no font selected) is
// Tahoma with lfHeight -12: characters 12 pixels high.
PPCAPI HFONT CreateFontIndirectW(const LOGFONTW* font);
PPCAPI BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
PPCAPI BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
// How many characters fit in maxExtent pixels (fit), and the extent after each character.
PPCAPI BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int* fit,
                                  int* extents, LPSIZE size);
PPCAPI UINT SetTextAlign(HDC dc, UINT align);
PPCAPI UINT GetTextAlign(HDC dc);
PPCAPI BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT count,
                        const int* dx);
// count -1: NUL-terminated. Returns the height of the text (with DT_VCENTER or DT_BOTTOM, the
// offset from rect->top to the bottom of the text); 0 on failure. DT_CALCRECT sets the rectangle's
// right and bottom to what the text needs and draws nothing; text drawn into that rectangle lies
// inside it. With DT_WORDBREAK, a word wider than the rectangle is broken between characters.
PPCAPI int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);

// --- Bitmaps ---------------------------------------------------------------------------------

enum : DWORD {
  SRCCOPY = 0x00CC0020,
  SRCPAINT = 0x00EE0086,
  SRCAND = 0x008800C6,
  SRCINVERT = 0x00660046,
  SRCERASE = 0x00440328,
  NOTSRCCOPY = 0x00330008,
  NOTSRCERASE = 0x001100A6,
  MERGECOPY = 0x00C000CA,
  MERGEPAINT = 0x00BB0226,
  PATCOPY = 0x00F00021,
  PATPAINT = 0x00FB0A09,
  PATINVERT = 0x005A0049,
  DSTINVERT = 0x00550009,
  BLACKNESS = 0x00000042,
  WHITENESS = 0x00FF0062,
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

// A bitmap compatible with the DC: for a memory DC, with the depth of its selected bitmap (so
// monochrome while it holds only its default bitmap); otherwise colour.
PPCAPI HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// 1, 24 or 32 bits per pixel, one plane. Rows of `bits` are padded to 16 bits, as for device
// bitmaps; 24 and 32-bit pixels are stored blue, green, red (and one unused byte). Null bits
// give a black bitmap.
PPCAPI HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                            const void* bits);
PPCAPI BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int xSource,
                   int ySource, DWORD rop);
PPCAPI BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// Nearest-neighbour scaling; negative extents mirror.
PPCAPI BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source,
                       int xSource, int ySource, int widthSource, int heightSource, DWORD rop);
// Copies (scaling when the sizes differ) and leaves the destination untouched wherever the
// source pixel equals `transparent`. The source is a DC or an HBITMAP.
PPCAPI BOOL TransparentImage(HDC destination, int x, int y, int width, int height, HGDIOBJ source,
                             int xSource, int ySource, int widthSource, int heightSource,
                             COLORREF transparent);
PPCAPI BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source,
                           int xSource, int ySource, int widthSource, int heightSource,
                           UINT transparent);

// --- Icons -----------------------------------------------------------------------------------

enum : UINT {
  DI_MASK = 0x1,
  DI_IMAGE = 0x2,
  DI_NORMAL = 0x3,
  DI_DEFAULTSIZE = 0x8,
};

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;  // white where the icon is transparent
  HBITMAP hbmColor;
};

// Draws at the icon's own size when cx and cy are 0 (32 x 32 with DI_DEFAULTSIZE), else scaled
// to cx x cy from the icon's image nearest that size. A non-null brush first fills the area.
PPCAPI BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step,
                       HBRUSH background, UINT flags);
PPCAPI BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
PPCAPI HICON CreateIconIndirect(ICONINFO* info);
PPCAPI BOOL DestroyIcon(HICON icon);

// --- Image lists -----------------------------------------------------------------------------

enum : UINT {
  ILC_COLOR = 0x0,
  ILC_MASK = 0x1,
  ILC_COLOR4 = 0x4,
  ILC_COLOR8 = 0x8,
  ILC_COLOR16 = 0x10,
  ILC_COLOR24 = 0x18,
  ILC_COLOR32 = 0x20,
  ILC_COLORDDB = 0xFE,
};

enum : UINT {
  ILD_NORMAL = 0x0,
  ILD_TRANSPARENT = 0x1,
  ILD_BLEND25 = 0x2,
  ILD_FOCUS = ILD_BLEND25,
  ILD_BLEND50 = 0x4,
  ILD_SELECTED = ILD_BLEND50,
  ILD_MASK = 0x10,
};

PPCAPI HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
PPCAPI BOOL ImageList_Destroy(HIMAGELIST list);
PPCAPI int ImageList_GetImageCount(HIMAGELIST list);
PPCAPI BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Adds every cx-wide image of the bitmap; the mask (may be NULL) is white where transparent.
// Returns the index of the first image added, or -1.
PPCAPI int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Pixels equal to `mask` become transparent. The bitmap is left as it is.
PPCAPI int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
// index -1 adds. Returns the index replaced or added, or -1.
PPCAPI int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
PPCAPI int ImageList_AddIcon(HIMAGELIST list, HICON icon);
// index -1 removes every image.
PPCAPI BOOL ImageList_Remove(HIMAGELIST list, int index);
// Masked lists draw transparently with ILD_TRANSPARENT or while their background colour is
// CLR_NONE (the default); otherwise the background colour fills the transparent pixels.
// ILD_BLEND25 / ILD_BLEND50 mix the image with the highlight colour.
PPCAPI BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
PPCAPI COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
PPCAPI COLORREF ImageList_GetBkColor(HIMAGELIST list);
// A new icon of the image; the caller destroys it.
PPCAPI HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
