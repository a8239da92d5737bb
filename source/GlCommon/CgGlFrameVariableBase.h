#pragma once

#include "CgRuntime/CgTypes.h"

#include <map>
#include <vector>

namespace Trivet3D
{
	class CgGlShaderProgram;

	//! The upload side of a Cg variable in one Cg program on OpenGL: the parameters it goes to.
	/*!
	The variable goes to the parameter of its name in the engine variable's own Cg program and in every
	stage of the owning program that declares it. A variable that no stage declares is disabled until the
	program compiles again (Reset). The values go up at the first Apply, then whenever they change.
	*/
	class CgGlFrameVariableBase
	{
	public:
		explicit CgGlFrameVariableBase( CgGlShaderProgram const * p_pOwner );
		CgGlFrameVariableBase( CgGlFrameVariableBase const & ) = delete;
		CgGlFrameVariableBase & operator=( CgGlFrameVariableBase const & ) = delete;
		virtual ~CgGlFrameVariableBase();

		//! Sends the values when they changed since the last upload (or a Reset).
		virtual void Apply() = 0;
		//! The parameters of that name in the variable's program and the stages' programs; stores and returns them.
		std::vector< CGparameter > const & GetParameters( char const * p_szName, CGprogram p_ownProgram );
		bool IsEnabled()const { return m_bEnabled; }
		//! Forgets the parameters, enables the variable and marks its values to be sent.
		void Reset();

	protected:
		template< class V >
		bool _takeChange( V & p_variable )
		{
			bool l_bPending = m_bPending;
			m_bPending = false;

			if ( p_variable.IsChanged() )
			{
				p_variable.SetChanged( false );
				l_bPending = true;
			}

			return l_bPending;
		}

	protected:
		CgGlShaderProgram const * m_pOwner;
		std::vector< CGparameter > m_arrayParameters;
		bool m_bResolved;
		bool m_bEnabled;
		bool m_bPending;
	};
}
