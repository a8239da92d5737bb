/*
 * Chooses the glUniform entry point for an element type and shape and calls it only if the driver
 * has it. The Vector overloads differ by the type of the value pointer; each switches on the
 * component count and leaves the null test to Call. Matrix picks its pointer first and tests it
 * itself, because the matrix calls take an extra transpose argument. False means that no GL call
 * was made; true means that one was issued, not that GL accepted it.
 */
#include "GlCommon/GlUniformUpload.h"

#include <GL/glew.h>

namespace Trivet3D
{
	namespace
	{
		template< typename T, typename F >
		bool Call( F p_pfnUpload, int p_iLocation, unsigned int p_uiCount, T const * p_pValues )
		{
			if ( !p_pfnUpload )
			{
				return false;
			}

			// The count is in whole vectors: with glUniform3fv and a count of 2, GL reads 6 floats
			// from p_pValues.
			p_pfnUpload( p_iLocation, GLsizei( p_uiCount ), p_pValues );
			return true;
		}
	}

	bool GlUniformUpload::Vector( int p_iLocation, unsigned int p_uiCount, uint32_t p_uiComponents, int const * p_pValues )
	{
		switch ( p_uiComponents )
		{
		case 1: return Call( glUniform1iv, p_iLocation, p_uiCount, p_pValues );
		case 2: return Call( glUniform2iv, p_iLocation, p_uiCount, p_pValues );
		case 3: return Call( glUniform3iv, p_iLocation, p_uiCount, p_pValues );
		case 4: return Call( glUniform4iv, p_iLocation, p_uiCount, p_pValues );
		default: return false;
		}
	}

	bool GlUniformUpload::Vector( int p_iLocation, unsigned int p_uiCount, uint32_t p_uiComponents, unsigned int const * p_pValues )
	{
		switch ( p_uiComponents )
		{
		case 1: return Call( glUniform1uiv, p_iLocation, p_uiCount, p_pValues );
		case 2: return Call( glUniform2uiv, p_iLocation, p_uiCount, p_pValues );
		case 3: return Call( glUniform3uiv, p_iLocation, p_uiCount, p_pValues );
		case 4: return Call( glUniform4uiv, p_iLocation, p_uiCount, p_pValues );
		default: return false;
		}
	}

	bool GlUniformUpload::Vector( int p_iLocation, unsigned int p_uiCount, uint32_t p_uiComponents, float const * p_pValues )
	{
		switch ( p_uiComponents )
		{
		case 1: return Call( glUniform1fv, p_iLocation, p_uiCount, p_pValues );
		case 2: return Call( glUniform2fv, p_iLocation, p_uiCount, p_pValues );
		case 3: return Call( glUniform3fv, p_iLocation, p_uiCount, p_pValues );
		case 4: return Call( glUniform4fv, p_iLocation, p_uiCount, p_pValues );
		default: return false;
		}
	}

	bool GlUniformUpload::Matrix( int p_iLocation, unsigned int p_uiCount, uint32_t p_uiRows, uint32_t p_uiColumns, float const * p_pValues )
	{
		PFNGLUNIFORMMATRIX2FVPROC l_pfnUpload = nullptr;

		// The shape becomes a two-digit key: 3 rows and 4 columns give 3 * 10 + 4 = 34, so
		// glUniformMatrix3x4fv. An unlisted shape leaves the pointer null and ends in the same
		// false as a missing entry point.
		switch ( p_uiRows * 10 + p_uiColumns )
		{
		case 22: l_pfnUpload = glUniformMatrix2fv; break;
		case 23: l_pfnUpload = glUniformMatrix2x3fv; break;
		case 24: l_pfnUpload = glUniformMatrix2x4fv; break;
		case 32: l_pfnUpload = glUniformMatrix3x2fv; break;
		case 33: l_pfnUpload = glUniformMatrix3fv; break;
		case 34: l_pfnUpload = glUniformMatrix3x4fv; break;
		case 42: l_pfnUpload = glUniformMatrix4x2fv; break;
		case 43: l_pfnUpload = glUniformMatrix4x3fv; break;
		case 44: l_pfnUpload = glUniformMatrix4fv; break;
		default: break;
		}

		if ( !l_pfnUpload )
		{
			return false;
		}

		l_pfnUpload( p_iLocation, GLsizei( p_uiCount ), GL_FALSE, p_pValues );
		return true;
	}
}
