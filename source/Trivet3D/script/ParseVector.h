#pragma once

#include "Trivet3D/script/SceneFileContext.h"

#include "trivetutils/Point.h"
#include "trivetutils/String.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Trivet3D
{
	//! One part of a text, where String::Split would have cut it.
	struct TextPart
	{
		std::size_t m_uiStart;
		std::size_t m_uiLength;
	};

	//! The parts String::Split( p_szSeparators, p_uiMaxCuts, true ) gives, without copying them: at most
	//! p_uiMaxCuts + 1 of them are written into p_pParts, and their count is returned.
	uint32_t SplitParts( Trivet::String const & p_strText, char const * p_szSeparators, uint32_t p_uiMaxCuts, TextPart * p_pParts );
	//! A part read as a decimal number in the "C" locale, as by atof on the part alone; an empty part gives 0.
	double PartToDouble( Trivet::String const & p_strText, TextPart const & p_part );
	//! The same, as a float, as by String::ToFloat.
	float PartToFloat( Trivet::String const & p_strText, TextPart const & p_part );

	//! The first p_uiCount numbers of a directive's text, cut at any of " \t,;" (runs count as one).
	/*!
	Fewer parts: the error "Wrong number of args", the values untouched, false. More parts: the warning
	"More arguments than needed, keeping only the first ones". Each part is read in the "C" locale as a
	decimal number; a part that is no number gives 0.
	*/
	bool ParseNumbers( Trivet::String const & p_strText, uint32_t p_uiCount, double * p_pValues, SceneFileContextPtr const & p_pContext );
	//! True for a finite value; else false, with the error "<prefix>Not a finite number : <text>".
	bool CheckFinite( double p_dValue, Trivet::String const & p_strText, SceneFileContextPtr const & p_pContext, char const * p_szPrefix = "" );
	//! True when the first p_uiCount values, as floats (p_bFloats) or as they are, are finite; else false,
	//! with the error of CheckFinite for the first part that is not.
	bool CheckFiniteNumbers( Trivet::String const & p_strText, uint32_t p_uiCount, double const * p_pValues, bool p_bFloats, SceneFileContextPtr const & p_pContext );
	//! The value narrowed to a float; beyond the float range it becomes an infinity.
	float ScriptFloat( double p_dValue );
	//! The value truncated toward zero and clamped to the int range; not a number gives 0.
	int ScriptInt( double p_dValue );

	//! Reads the N values of a point, colour or quaternion (in storage order) from a directive's text.
	/*!
	See ParseNumbers; for floats, a value that is not a finite number (nan, inf, or beyond the float range)
	is refused with the error "Not a finite number : <part>". The point is changed only when the read succeeds.
	*/
	template< typename T, uint32_t N >
	bool ParseVector( Trivet::String const & p_strText, Trivet::Math::Point< T, N > & p_vector, SceneFileContextPtr const & p_pContext )
	{
		static_assert( std::is_same_v< T, float > || std::is_same_v< T, int >, "floats or ints" );
		double l_values[N];
		bool l_bReturn = ParseNumbers( p_strText, N, l_values, p_pContext )
			&& ( !std::is_same_v< T, float > || CheckFiniteNumbers( p_strText, N, l_values, true, p_pContext ) );

		if ( l_bReturn )
		{
			for ( uint32_t i = 0; i < N; ++i )
			{
				if constexpr ( std::is_same_v< T, float > )
				{
					p_vector[i] = ScriptFloat( l_values[i] );
				}
				else
				{
					p_vector[i] = ScriptInt( l_values[i] );
				}
			}
		}

		return l_bReturn;
	}
}
