/*
 * Finds a uniform's location at first use and remembers the outcome, failure included. A uniform
 * that is not found is disabled, which spares a lookup at each later upload until Reset.
 */
#include "GlCommon/GlFrameVariableBase.h"

#include <GL/glew.h>

namespace Trivet3D
{
	GlFrameVariableBase::GlFrameVariableBase( uint32_t const * p_puiProgram )
		: m_iLocation( -1 )
		, m_puiProgram( p_puiProgram )
		, m_bEnabled( true )
		, m_bPending( true )
	{
	}

	GlFrameVariableBase::~GlFrameVariableBase()
	{
	}

	int GlFrameVariableBase::GetLocation( char const * p_szName )
	{
		m_iLocation = -1;

		// GLEW leaves the function pointer null where the driver lacks it, so it is tested before
		// the call.
		if ( m_puiProgram && *m_puiProgram && glGetUniformLocation )
		{
			m_iLocation = glGetUniformLocation( *m_puiProgram, p_szName );
		}

		return m_iLocation;
	}

	void GlFrameVariableBase::Reset()
	{
		m_iLocation = -1;
		m_bEnabled = true;
		m_bPending = true;
	}

	int GlFrameVariableBase::_resolve( char const * p_szName )
	{
		int l_iReturn = -1;

		if ( m_bEnabled )
		{
			if ( m_iLocation == -1 )
			{
				GetLocation( p_szName );
			}

			if ( m_iLocation == -1 )
			{
				m_bEnabled = false;
			}

			l_iReturn = m_iLocation;
		}

		return l_iReturn;
	}
}
