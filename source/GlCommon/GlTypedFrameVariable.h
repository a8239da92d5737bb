#pragma once

#include "GlCommon/GlFrameVariableBase.h"
#include "GlCommon/GlUniformUpload.h"

#include "Trivet3D/main/Logger.h"

#include "trivetutils/MemoryTraced.h"

#include <memory>

namespace Trivet3D
{
	//! A GL frame variable bound to the engine variable V it uploads, of S values per occurrence.
	/*!
	The engine variable stays the one place the values live: a value written through it (the editor, a
	script) or through this class reaches the uniform at the next Apply after its changed flag is set.
	Upload is the GlUniformUpload call of the class; it answers false when the driver lacks it, and the
	variable is then disabled with one logged error.
	*/
	template< class V, class Derived >
	class GlTypedFrameVariable : public GlFrameVariableBase, public MemoryTraced< Derived >
	{
	public:
		typedef V variable_type;
		typedef typename V::value_type value_type;

	public:
		GlTypedFrameVariable( std::shared_ptr< V > const & p_pVariable, uint32_t const * p_puiProgram )
			: GlFrameVariableBase( p_puiProgram )
			, m_pVariable( p_pVariable )
		{
		}

		void Apply()override
		{
			if ( m_pVariable && _takeChange( *m_pVariable ) )
			{
				std::string l_strName = m_pVariable->GetName();
				int l_iLocation = _resolve( l_strName.c_str() );

				if ( l_iLocation != -1 && !static_cast< Derived * >( this )->_upload( l_iLocation ) )
				{
					Logger::LogError( "GlFrameVariable :: Apply - The driver cannot upload %s", l_strName.c_str() );
					m_bEnabled = false;
				}
			}
		}

		//! The engine variable; the same object the program's registries hold.
		std::shared_ptr< V > const & GetVariable()const { return m_pVariable; }
		value_type * GetValues() { return m_pVariable->GetValues(); }
		value_type const * GetValues()const { return m_pVariable->GetValues(); }
		unsigned int GetOccurrences()const { return m_pVariable->GetOccurrences(); }
		Trivet::String GetName()const { return m_pVariable->GetName(); }
		bool IsChanged()const { return m_pVariable->IsChanged(); }
		void SetChanged( bool p_bChanged = true ) { m_pVariable->SetChanged( p_bChanged ); }

	protected:
		std::shared_ptr< V > m_pVariable;
	};
}
