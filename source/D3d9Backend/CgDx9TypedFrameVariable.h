#pragma once

#include "D3d9Backend/CgDx9FrameVariableBase.h"

#include <memory>

namespace Trivet3D
{
	//! The Cg core setters a Direct3D 9 variable uploads with: one entry point for a single value, one for an array.
	struct CgDx9Setters
	{
		//! cgSetParameter{N}{f,d}v for one occurrence, all occurrences from element 0 for more.
		static void Vector( CGparameter p_parameter, unsigned p_uiComponents, unsigned p_uiCount, float const * p_pValues );
		static void Vector( CGparameter p_parameter, unsigned p_uiComponents, unsigned p_uiCount, double const * p_pValues );
		//! Row order, whatever the dimensions: the parameter gives them.
		static void Matrix( CGparameter p_parameter, unsigned p_uiValues, unsigned p_uiCount, float const * p_pValues );
		static void Matrix( CGparameter p_parameter, unsigned p_uiValues, unsigned p_uiCount, double const * p_pValues );
	};

	//! A Cg-on-Direct3D 9 variable bound to the engine variable it uploads (an edit of the engine variable
	//! reaches the parameter); D gives _upload( parameter ).
	template< class V, class D >
	class CgDx9TypedFrameVariable : public CgDx9FrameVariableBase
	{
	public:
		typedef V variable_type;

		CgDx9TypedFrameVariable( std::shared_ptr< V > const & p_pVariable, CgDx9ShaderProgram const * p_pOwner )
			: CgDx9FrameVariableBase( p_pOwner )
			, m_pVariable( p_pVariable )
		{
		}

		void Apply()override
		{
			if ( !_takeChange( *m_pVariable ) || !m_bEnabled )
			{
				return;
			}

			if ( !m_bResolved )
			{
				GetParameters( m_pVariable->GetName().c_str(), m_pVariable->GetProgram() );
				m_bEnabled = !m_arrayParameters.empty();
			}

			// No occurrence, no value to read.
			if ( m_pVariable->GetOccurrences() == 0 )
			{
				return;
			}

			for ( CGparameter l_parameter : m_arrayParameters )
			{
				static_cast< D * >( this )->_upload( l_parameter );
			}
		}

		std::shared_ptr< V > const & GetVariable()const { return m_pVariable; }

	protected:
		std::shared_ptr< V > m_pVariable;
	};
}
