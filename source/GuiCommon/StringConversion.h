#pragma once

#include "trivetutils/String.h"

#include <wx/string.h>

namespace GuiCommon
{
	//! Engine texts are UTF-8: these are the one way they cross to and from wx.
	wxString ToWx( Trivet::String const & p_text );
	wxString ToWx( char const * p_text );
	Trivet::String FromWx( wxString const & p_text );
}
