#pragma once

#include "CgRuntime/CgTypes.h"

#include <vector>

namespace Trivet3D
{
	class CgDx9ShaderProgram;

	//! The upload side of a Cg variable in one Cg program on Direct3D 9: the parameters it goes to.
	/*!
	The variable goes to the parameter of its name in the engine variable's own Cg program and in every
	stage of the owning program that declares it, looked up at its first upload. A variable that no stage
	declares is disabled, and its changes dropped, until the program compiles again (Reset). The values go
	up at the first Apply (a new wrapper counts as changed), then whenever they change.
	*/
	class CgDx9FrameVariableBase
	{
	public:
		explicit CgDx9FrameVariableBase( CgDx9ShaderProgram const * p_pOwner );
		CgDx9FrameVariableBase( CgDx9FrameVariableBase const & ) = delete;
		CgDx9FrameVariableBase & operator=( CgDx9FrameVariableBase const & ) = delete;
		virtual ~CgDx9FrameVariableBase();

		//! Sends the values when they changed since the last upload (or a Reset).
		virtual void Apply() = 0;
		//! The parameters of that name in the variable's program and the stages' programs; stores and returns them.
		std::vector< CGparameter > const & GetParameters( char const * p_szName, CGprogram p_ownProgram );
		std::vector< CGparameter > const & GetParameters()const { return m_arrayParameters; }
		bool IsEnabled()const { return m_bEnabled; }
		//! Forgets the parameters, enables the variable and marks its values to be sent.
		void Reset();

	protected:
		//! Whether an upload is due; clears the variable's changed flag.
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
		CgDx9ShaderProgram const * m_pOwner;
		std::vector< CGparameter > m_arrayParameters;
		bool m_bResolved;
		bool m_bEnabled;
		bool m_bPending;
	};
}
