#include "Trivet3D/script/ParseVector.h"

#include "Trivet3D/script/SceneFileParser.h"

#include "TrivetUtils/CLocale.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace Trivet3D
{
	using Trivet::String;

	bool ParseNumbers( String const & p_strText, uint32_t p_uiCount, double * p_pValues, SceneFileContextPtr const & p_pContext )
	{
		std::vector< String > l_arrayParts = p_strText.Split( " \t,;", 10, true );
		bool l_bReturn = l_arrayParts.size() >= p_uiCount;

		if ( !l_bReturn )
		{
			SceneFileParser::ParseError( "Wrong number of args", p_pContext );
		}
		else
		{
			if ( l_arrayParts.size() > p_uiCount )
			{
				SceneFileParser::ParseWarning( "More arguments than needed, keeping only the first ones", p_pContext );
			}

			for ( uint32_t i = 0; i < p_uiCount; ++i )
			{
				p_pValues[i] = strtod_l( l_arrayParts[i].c_str(), nullptr, Trivet::Utils::GetCLocale() );
			}
		}

		return l_bReturn;
	}

	float ScriptFloat( double p_dValue )
	{
		float l_fReturn;

		if ( std::isnan( p_dValue ) )
		{
			l_fReturn = std::numeric_limits< float >::quiet_NaN();
		}
		else if ( p_dValue > double( FLT_MAX ) )
		{
			l_fReturn = std::numeric_limits< float >::infinity();
		}
		else if ( p_dValue < -double( FLT_MAX ) )
		{
			l_fReturn = -std::numeric_limits< float >::infinity();
		}
		else
		{
			l_fReturn = float( p_dValue );
		}

		return l_fReturn;
	}

	int ScriptInt( double p_dValue )
	{
		int l_iReturn = 0;

		if ( std::isnan( p_dValue ) )
		{
			l_iReturn = 0;
		}
		else if ( p_dValue >= double( INT_MAX ) )
		{
			l_iReturn = INT_MAX;
		}
		else if ( p_dValue <= double( INT_MIN ) )
		{
			l_iReturn = INT_MIN;
		}
		else
		{
			l_iReturn = int( p_dValue );
		}

		return l_iReturn;
	}
}
