#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Trivet
{
	namespace Utils
	{
		//! Code points that UTF-8 can carry: below 0x110000 and outside the surrogates.
		inline bool IsValidCodePoint( uint32_t p_code )
		{
			return p_code < 0x110000u && ( p_code < 0xD800u || p_code > 0xDFFFu );
		}

		//! Appends the UTF-8 form of a valid code point.
		inline void AppendUtf8( std::string & p_out, uint32_t p_code )
		{
			if ( p_code < 0x80u )
			{
				p_out.push_back( char( p_code ) );
			}
			else if ( p_code < 0x800u )
			{
				p_out.push_back( char( 0xC0u | ( p_code >> 6 ) ) );
				p_out.push_back( char( 0x80u | ( p_code & 0x3Fu ) ) );
			}
			else if ( p_code < 0x10000u )
			{
				p_out.push_back( char( 0xE0u | ( p_code >> 12 ) ) );
				p_out.push_back( char( 0x80u | ( ( p_code >> 6 ) & 0x3Fu ) ) );
				p_out.push_back( char( 0x80u | ( p_code & 0x3Fu ) ) );
			}
			else
			{
				p_out.push_back( char( 0xF0u | ( p_code >> 18 ) ) );
				p_out.push_back( char( 0x80u | ( ( p_code >> 12 ) & 0x3Fu ) ) );
				p_out.push_back( char( 0x80u | ( ( p_code >> 6 ) & 0x3Fu ) ) );
				p_out.push_back( char( 0x80u | ( p_code & 0x3Fu ) ) );
			}
		}

		//! The number of bytes a UTF-8 sequence starting with this byte holds; 0 for a byte that cannot start one.
		inline size_t Utf8SequenceLength( unsigned char p_lead )
		{
			size_t l_result = 0;

			if ( p_lead < 0x80u )
			{
				l_result = 1;
			}
			else if ( p_lead >= 0xC2u && p_lead <= 0xDFu )
			{
				l_result = 2;
			}
			else if ( p_lead >= 0xE0u && p_lead <= 0xEFu )
			{
				l_result = 3;
			}
			else if ( p_lead >= 0xF0u && p_lead <= 0xF4u )
			{
				l_result = 4;
			}

			return l_result;
		}

		//! Decodes one whole sequence of p_length bytes; false when it is malformed or overlong.
		inline bool DecodeUtf8( unsigned char const * p_bytes, size_t p_length, uint32_t & p_code )
		{
			bool l_result = p_length >= 1 && p_length <= 4 && Utf8SequenceLength( p_bytes[0] ) == p_length;

			if ( l_result )
			{
				static unsigned char const s_leadMasks[5] = { 0x00u, 0x7Fu, 0x1Fu, 0x0Fu, 0x07u };
				uint32_t l_code = p_bytes[0] & s_leadMasks[p_length];

				for ( size_t i = 1; i < p_length && l_result; ++i )
				{
					l_result = ( p_bytes[i] & 0xC0u ) == 0x80u;
					l_code = ( l_code << 6 ) | ( p_bytes[i] & 0x3Fu );
				}

				static uint32_t const s_minimums[5] = { 0u, 0u, 0x80u, 0x800u, 0x10000u };
				l_result = l_result && l_code >= s_minimums[p_length] && IsValidCodePoint( l_code );

				if ( l_result )
				{
					p_code = l_code;
				}
			}

			return l_result;
		}
	}
}
