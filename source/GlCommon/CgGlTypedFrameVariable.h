#pragma once

#include "GlCommon/CgGlFrameVariableBase.h"

#include "CgRuntime/CgGL.h"

#include <memory>

namespace Trivet3D
{
	//! The Cg OpenGL setters of a value kind: one entry point for a single value, one for an array.
	struct CgGlSetters
	{
		static void Vector( CGparameter p_parameter, unsigned p_uiComponents, unsigned p_uiCount, float const * p_pValues );
		static void Vector( CGparameter p_parameter, unsigned p_uiComponents, unsigned p_uiCount, double const * p_pValues );
		//! Row order, whatever the dimensions: the parameter gives them.
		static void Matrix( CGparameter p_parameter, unsigned p_uiCount, float const * p_pValues );
		static void Matrix( CGparameter p_parameter, unsigned p_uiCount, double const * p_pValues );
	};

	//! A Cg-on-OpenGL variable bound to the engine variable it uploads (an edit of the engine variable
	//! reaches the parameter); D gives _upload( parameter ).
	template< class V, class D >
	class CgGlTypedFrameVariable : public CgGlFrameVariableBase
	{
	public:
		typedef V variable_type;

		CgGlTypedFrameVariable( std::shared_ptr< V > const & p_pVariable, CgGlShaderProgram const * p_pOwner )
			: CgGlFrameVariableBase( p_pOwner )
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
