#include "GuiCommon/BitmapCache.h"

#include <wx/bitmap.h>

#include <map>

namespace GuiCommon
{
	namespace
	{
		// Never freed: a bitmap may be held by a window until the very end.
		std::map< unsigned int, wxBitmap * > & Bitmaps()
		{
			static std::map< unsigned int, wxBitmap * > * s_pBitmaps = new std::map< unsigned int, wxBitmap * >;
			return *s_pBitmaps;
		}
	}

	wxBitmap * GetBitmap( unsigned int p_uiKey, char const * const * p_pXpm )
	{
		std::map< unsigned int, wxBitmap * > & l_bitmaps = Bitmaps();
		auto l_it = l_bitmaps.find( p_uiKey );

		if ( l_it == l_bitmaps.end() )
		{
			l_it = l_bitmaps.emplace( p_uiKey, new wxBitmap( p_pXpm ) ).first;
		}

		return l_it->second;
	}
}
