#pragma once

#include "Trivet3D/render_system/RendererBase.h"

namespace Trivet3D
{
	//! A back-end renderer drawing objects of class T; R is the renderer class itself.
	/*!
	The target is the object drawn. Its Renderable clears the target when that object is destroyed, so a
	renderer that outlives its object (shared by a copy of it) holds a null target rather than a dangling one.
	Copies of an object share its renderer, whose target stays the source object: a copy must not outlive it.
	*/
	template< class T, class R >
	class Renderer : public RendererBase
	{
	public:
		typedef T target_type;

	public:
		virtual ~Renderer()
		{
		}

		virtual void SetTarget( T * p_pTarget )
		{
			m_pTarget = p_pTarget;
		}

		T * GetTarget()const
		{
			return m_pTarget;
		}

		//! Clears the target when it is that object; a renderable calls it as it is destroyed.
		void ForgetTarget( T const * p_pObject )
		{
			if ( p_pObject && m_pTarget == p_pObject )
			{
				m_pTarget = nullptr;
			}
		}

	protected:
		explicit Renderer( SceneManager * p_pSceneManager )
			: RendererBase( p_pSceneManager )
			, m_pTarget( nullptr )
		{
		}

		Renderer( Renderer const & p_other ) = default;
		Renderer & operator=( Renderer const & p_other ) = default;

	protected:
		//! Not owned; null until set, and again once the target is destroyed.
		T * m_pTarget;
	};
}
