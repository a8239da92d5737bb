#pragma once

#include <wx/string.h>

namespace GuiCommon
{
	//! An optional "+" or "-" followed only by digits; the empty text counts.
	bool IsIntegerText( wxString const & p_strText );

	//! The index a pass or texture-unit selector's text stands for: its number (the empty text gives 0), -1 for
	//! "New...", -2 for anything else. The text and the number are logged after the given prefix.
	int GetSelectorIndex( wxString const & p_strText, char const * p_szLogPrefix );

	//! A shininess field's text: two integer texts around its first ".", read as a float and clamped to
	//! 0 to 128; 0 for any other text.
	float ParseShininess( wxString const & p_strText );
}
