#pragma once

namespace Trivet
{
	namespace Theory
	{
		//! A base that makes copy construction and copy assignment of its derived classes unavailable.
		class NonCopyable
		{
		protected:
			NonCopyable() = default;
			~NonCopyable() = default;

		public:
			NonCopyable( NonCopyable const & ) = delete;
			NonCopyable & operator=( NonCopyable const & ) = delete;
		};
	}
}
