/*
 * Cuts a text buffer into tokens and line remainders with one position that moves forward. Next,
 * RestOfLine and SkipBlock all advance that position, so calls can be mixed and each carries on
 * where the last one stopped; Peek alone puts it back. The text is never copied: returned views
 * point into the caller's buffer, which must outlive both the tokenizer and the views.
 */
#include "AseLoader/AseTokenizer.h"

#include <charconv>

namespace Trivet3D
{
	namespace
	{
		bool IsSpace( char p_c )
		{
			return p_c == ' ' || p_c == '\t' || p_c == '\r' || p_c == '\n';
		}
	}

	AseTokenizer::AseTokenizer( char const * p_pText, size_t p_uiSize )
		: m_pText( p_pText )
		, m_uiSize( p_uiSize )
		, m_uiPosition( 0 )
	{
	}

	bool AseTokenizer::Next( std::string_view & p_token )
	{
		while ( m_uiPosition < m_uiSize && IsSpace( m_pText[m_uiPosition] ) )
		{
			++m_uiPosition;
		}

		size_t l_uiStart = m_uiPosition;

		while ( m_uiPosition < m_uiSize && !IsSpace( m_pText[m_uiPosition] ) )
		{
			++m_uiPosition;
		}

		p_token = std::string_view( m_pText + l_uiStart, m_uiPosition - l_uiStart );
		// After the spaces are skipped, an empty token can only mean that the text has ended.
		return !p_token.empty();
	}

	bool AseTokenizer::Peek( std::string_view & p_token )
	{
		// Next does the scan, then the saved position is put back, so the following Next returns
		// the same token.
		size_t l_uiPosition = m_uiPosition;
		bool l_bReturn = Next( p_token );
		m_uiPosition = l_uiPosition;
		return l_bReturn;
	}

	std::string_view AseTokenizer::RestOfLine()
	{
		size_t l_uiStart = m_uiPosition;

		while ( m_uiPosition < m_uiSize && m_pText[m_uiPosition] != '\n' && m_pText[m_uiPosition] != '\r' )
		{
			++m_uiPosition;
		}

		std::string_view l_line( m_pText + l_uiStart, m_uiPosition - l_uiStart );

		// "\r\n" goes as one line end, and a lone "\r" or "\n" is taken as well. Leaving the "\n"
		// behind would make the next RestOfLine return an empty line.
		if ( m_uiPosition < m_uiSize && m_pText[m_uiPosition] == '\r' )
		{
			++m_uiPosition;
		}

		if ( m_uiPosition < m_uiSize && m_pText[m_uiPosition] == '\n' )
		{
			++m_uiPosition;
		}

		return l_line;
	}

	std::string_view AseTokenizer::QuotedRest()
	{
		std::string_view l_line = RestOfLine();
		size_t l_uiFirst = l_line.find( '"' );

		if ( l_uiFirst == std::string_view::npos )
		{
			size_t l_uiStart = 0;

			while ( l_uiStart < l_line.size() && IsSpace( l_line[l_uiStart] ) )
			{
				++l_uiStart;
			}

			return l_line.substr( l_uiStart );
		}

		std::string_view l_rest = l_line.substr( l_uiFirst + 1 );
		// Searching from the end keeps inner quotes: from "a "b" c" in outer quotes comes a "b" c.
		size_t l_uiLast = l_rest.rfind( '"' );
		return l_uiLast == std::string_view::npos ? l_rest : l_rest.substr( 0, l_uiLast );
	}

	float AseTokenizer::NextFloat()
	{
		std::string_view l_token;
		return Next( l_token ) ? ToFloat( l_token ) : 0.0f;
	}

	int64_t AseTokenizer::NextInt()
	{
		std::string_view l_token;
		return Next( l_token ) ? ToInt( l_token ) : 0;
	}

	void AseTokenizer::SkipBlock()
	{
		// Starts at 1 for the "{" already read. A brace counts only when it stands as a token of
		// its own; an unclosed block is read to the end of the text.
		uint64_t l_uiDepth = 1;
		std::string_view l_token;

		while ( l_uiDepth && Next( l_token ) )
		{
			if ( l_token == "{" )
			{
				++l_uiDepth;
			}
			else if ( l_token == "}" )
			{
				--l_uiDepth;
			}
		}
	}

	float AseTokenizer::ToFloat( std::string_view p_token )
	{
		float l_fValue = 0.0f;
		char const * l_pBegin = p_token.data();

		// std::from_chars takes a leading minus but no plus, so the plus is stepped over first.
		if ( !p_token.empty() && *l_pBegin == '+' )
		{
			++l_pBegin;
		}

		std::from_chars_result l_result = std::from_chars( l_pBegin, p_token.data() + p_token.size(), l_fValue );
		return l_result.ec == std::errc() ? l_fValue : 0.0f;
	}

	int64_t AseTokenizer::ToInt( std::string_view p_token )
	{
		int64_t l_iValue = 0;
		// Parsing stops at the first character that is not a digit, so "12:" gives 12; a value too
		// large for 64 bits gives 0.
		std::from_chars_result l_result = std::from_chars( p_token.data(), p_token.data() + p_token.size(), l_iValue );
		return l_result.ec == std::errc() ? l_iValue : 0;
	}
}
