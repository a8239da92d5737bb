#pragma once

namespace Trivet3D
{
	//! What the root's frames drive in a render window: its pre-render, render and post-render steps.
	/*!
	The root keeps its windows by index and calls these inside each frame, under the root lock, in
	ascending index order.
	*/
	class FrameTarget
	{
	public:
		virtual ~FrameTarget();

		//! The window's index, unique in the process.
		virtual unsigned int GetIndex()const = 0;
		//! Fires the window's pre-render events; false skips the whole frame.
		virtual bool PreRender() = 0;
		//! Renders the window when it has the focus, is marked for update or p_bForce is set.
		virtual void RenderOneFrame( float const & p_fFrameTime, bool const & p_bForce ) = 0;
		//! Fires the window's post-render events; false stops the post-render step of the frame.
		virtual bool PostRender() = 0;

	protected:
		FrameTarget() = default;
		FrameTarget( FrameTarget const & ) = default;
		FrameTarget & operator=( FrameTarget const & ) = default;
	};
}
