/*
 * Converts between UTF-8 engine strings and wxString; bytes that are not valid UTF-8 give an empty
 * wxString.
 */
#include "GuiCommon/StringConversion.h"

namespace GuiCommon
{
	wxString ToWx( Trivet::String const & p_text )
	{
		return wxString::FromUTF8( p_text.data(), p_text.size() );
	}

	wxString ToWx( char const * p_text )
	{
		return wxString::FromUTF8( p_text );
	}

	Trivet::String FromWx( wxString const & p_text )
	{
		// The named buffer keeps the bytes behind data() alive.
		wxScopedCharBuffer l_buffer = p_text.utf8_str();
		return Trivet::String( std::string( l_buffer.data(), l_buffer.length() ) );
	}
}
