/*
 * Fills the struct's function pointers by name through GLX. The first call of Load makes the
 * lookups and gives up at the first null one; later calls return the remembered result.
 */
#include "CgRuntime/CgGlFunctions.h"

#include <GL/glx.h>

#include <string>

namespace Trivet
{
	namespace Cg
	{
		namespace
		{
			template< typename T >
			bool _get( T & p_pfn, char const * p_szName )
			{
				p_pfn = reinterpret_cast< T >( glXGetProcAddressARB( reinterpret_cast< GLubyte const * >( p_szName ) ) );
				return p_pfn != nullptr;
			}
		}

		bool CgGlFunctions::Load()
		{
			if ( m_bTried )
			{
				return m_bLoaded;
			}

			// Set before the lookups, so a failed first attempt is final: later calls return false
			// without asking GLX again.
			m_bTried = true;
			bool l_bOk = _get( CreateShaderProgramv, "glCreateShaderProgramv" )
				&& _get( GetProgramiv, "glGetProgramiv" )
				&& _get( GetProgramInfoLog, "glGetProgramInfoLog" )
				&& _get( DeleteProgram, "glDeleteProgram" )
				&& _get( GetUniformLocation, "glGetUniformLocation" )
				&& _get( UseProgram, "glUseProgram" )
				&& _get( GenProgramPipelines, "glGenProgramPipelines" )
				&& _get( BindProgramPipeline, "glBindProgramPipeline" )
				&& _get( UseProgramStages, "glUseProgramStages" )
				&& _get( ProgramUniform1i, "glProgramUniform1i" );
			char const * const l_szSizes[4] = { "1", "2", "3", "4" };

			// Index i holds the setters of i + 1 components: ProgramUniformfv[2] is
			// glProgramUniform3fv.
			for ( int i = 0; i < 4 && l_bOk; ++i )
			{
				std::string l_strSize = l_szSizes[i];
				l_bOk = _get( ProgramUniformfv[i], ( "glProgramUniform" + l_strSize + "fv" ).c_str() )
					&& _get( ProgramUniformdv[i], ( "glProgramUniform" + l_strSize + "dv" ).c_str() )
					&& _get( ProgramUniformiv[i], ( "glProgramUniform" + l_strSize + "iv" ).c_str() )
					&& _get( ProgramUniformuiv[i], ( "glProgramUniform" + l_strSize + "uiv" ).c_str() );
			}

			for ( int r = 0; r < 3 && l_bOk; ++r )
			{
				for ( int c = 0; c < 3 && l_bOk; ++c )
				{
					// GL names a square shape by one digit and the others by two: r = 1, c = 1
					// gives "3", and r = 0, c = 2 gives "2x4", so glProgramUniformMatrix2x4fv.
					std::string l_strShape = r == c ? std::string( l_szSizes[r + 1] ) : std::string( l_szSizes[r + 1] ) + "x" + l_szSizes[c + 1];
					l_bOk = _get( ProgramUniformMatrixfv[r][c], ( "glProgramUniformMatrix" + l_strShape + "fv" ).c_str() )
						&& _get( ProgramUniformMatrixdv[r][c], ( "glProgramUniformMatrix" + l_strShape + "dv" ).c_str() );
				}
			}

			m_bLoaded = l_bOk;
			return m_bLoaded;
		}
	}
}
