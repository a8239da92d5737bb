#pragma once

#include <cstdint>
#include <string_view>

namespace Trivet3D
{
	//! Splits ASE text into tokens separated by spaces, tabs and line ends, and reads the rest of a line.
	class AseTokenizer
	{
	public:
		AseTokenizer( char const * p_pText, size_t p_uiSize );

		//! The next token; false at the end of the text.
		bool Next( std::string_view & p_token );
		//! The next token, left to be read again.
		bool Peek( std::string_view & p_token );
		//! What is left of the current line, without its line end; the line end is consumed.
		std::string_view RestOfLine();
		//! The text between the first and the last double quote of the rest of the line; a line without
		//! quotes gives the whole rest, one with a single quote what follows it.
		std::string_view QuotedRest();
		//! The next token read as a number; 0 when it is missing or not a number.
		float NextFloat();
		int64_t NextInt();
		//! Consumes a block whose "{" has been read, up to its matching "}".
		void SkipBlock();
		bool AtEnd()const { return m_uiPosition >= m_uiSize; }

		static float ToFloat( std::string_view p_token );
		static int64_t ToInt( std::string_view p_token );

	private:
		char const * m_pText;
		size_t m_uiSize;
		size_t m_uiPosition;
	};
}
